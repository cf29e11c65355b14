// The terminal as a view of the screen model: the bytes that take the terminal from the frame it
// last showed to a new one, and the bytes that enter and leave the program's use of it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "console/screen.h"
#include "platform/terminal_size.h"
#include "platform/terminal_traits.h"

namespace ridizudi {

// What the terminal shows: the cells, the cursor and whether it is visible, and the code page the
// cells show their glyphs in.
struct Frame {
  Cells cells{};
  int cursorRow = 1;     // 1-25
  int cursorColumn = 1;  // 1-80
  bool cursorVisible = false;
  CodePage page = CodePage::k437;
  friend bool operator==(const Frame&, const Frame&) = default;
};

Frame frameOf(const TextScreen& screen);

// The bytes that turn the terminal from `last` into `next`: the changed cells, reached by the
// cheapest cursor moves, with an SGR only where the attribute changes; then the cursor's position
// and visibility. Where the terminal erases in the current background, blanks are made by ED, EL
// or ECH when that is shorter; elsewhere they are written out. Without a last frame (the start, a
// resize, a resume) the terminal is cleared once and every cell that the clear does not give is
// written; so is every cell when the code page changes. Only the top-left part of the model that
// fits `size` is written, and the cells of a larger terminal beyond the model keep its own colours;
// the cursor is clipped into the part that fits. Identical frames give no bytes. The pen is taken
// as not known at the start.
std::string renderFrame(const std::optional<Frame>& last, const Frame& next, TerminalSize size,
                        TerminalTraits traits);

// The same from a pen known to give `pen` (nullopt: not known), and the pen the bytes leave.
struct Rendered {
  std::string bytes;
  std::optional<std::uint8_t> pen;
};
Rendered renderFrameFrom(const std::optional<Frame>& last, std::optional<std::uint8_t> pen,
                         const Frame& next, TerminalSize size, TerminalTraits traits);

// Written once when the program takes the terminal: the scroll region back to the whole screen
// (its margins would stop the line feeds and relative moves), and autowrap off. The first frame,
// drawn without a last one, clears the screen and hides the cursor. No alternate screen is used.
std::string enterBytes();

// Written when the program gives the terminal back from wherever it stands (a signal): colours
// reset, autowrap on, the cursor at the frame's position (clipped to `size`) and shown. The
// screen keeps its content.
std::string leaveBytes(const Frame& frame, TerminalSize size);

// Written once at the end of a run, after `frame` was presented with the pen left giving `pen`:
// only what the frame did not already do. On a terminal of fewer rows than the model, the model's
// rows below the terminal's last one, up to the last that shows something, are written under it
// as lines (the terminal scrolls them into view), each up to its last cell that is not a blank in
// the default colours, so a row in other colours keeps them across its width; the cursor ends on
// a fresh row. Otherwise, when the cursor's row or one below it that the terminal shows holds
// something, the cursor goes to the row after the last of them (a line feed scrolls the terminal
// when that is its last row), so the shell's prompt writes over nothing. Then the colours reset
// unless the pen has the default ones, autowrap on, and the cursor shown if hidden. The pen is
// carried through, so no SGR repeats what it already gives.
std::string closingBytes(const Frame& frame, TerminalSize size, TerminalTraits traits,
                         std::optional<std::uint8_t> pen);

// Keeps the frame the terminal last showed, so each present writes only what changed.
class Renderer {
 public:
  explicit Renderer(TerminalSize size = {}, TerminalTraits traits = {})
      : size_(size), traits_(traits) {}

  // The bytes to show `next`; afterwards the terminal is taken to show it.
  std::string present(const Frame& next);
  std::string present(const TextScreen& screen) { return present(frameOf(screen)); }
  // A new terminal size: the next present repaints everything.
  void resize(TerminalSize size);
  // The end of the run after the last present: closingBytes for the frame it showed.
  std::string closing() const;

  TerminalSize size() const { return size_; }
  TerminalTraits traits() const { return traits_; }
  const std::optional<Frame>& lastFrame() const { return last_; }

 private:
  TerminalSize size_;
  TerminalTraits traits_;
  std::optional<Frame> last_;
  std::optional<std::uint8_t> pen_;  // what the pen gives after the last present
};

}  // namespace ridizudi
