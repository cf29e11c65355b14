// The program's hold on the terminal for one run: how the screen reaches it, the keyboard, the
// speaker and the signal handlers, and the giving back at the end.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/raw_mode.h"
#include "platform/renderer.h"
#include "platform/signals.h"
#include "platform/tone.h"
#include "platform/tty_device.h"
#include "platform/tty_keyboard.h"

namespace ridizudi {

enum class OutputMode {
  Drawn,  // the screen model is drawn on the terminal while the program runs
  Text,   // nothing is drawn and the terminal is left alone; the final screen goes to standard
          // output as text
};

// Drawn only on a terminal that says what it is and is not "dumb".
OutputMode outputModeFor(bool stdoutIsTerminal, const char* term);

class TerminalSession {
 public:
  // Takes the terminal: handlers, raw mode, and when drawn the enter bytes. pcColours: the exact
  // PC palette in place of the terminal's own colours.
  explicit TerminalSession(bool pcColours = false);
  // Gives everything back, also when end was never called (the final screen is then not shown).
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  Keyboard& keyboard() { return keyboard_; }
  Speaker& speaker() { return speaker_; }
  OutputMode mode() const { return mode_; }

  // Takes raw mode if the job has come to the foreground without it; then shows the model as
  // planPresent says, in one write.
  void present(const TextScreen& screen);
  // The end of the run: the final screen (drawn, with the closing bytes, or as text), then the
  // terminal given back. Returns 0, or the errno of a text form that could not be written.
  int end(const TextScreen& screen);

 private:
  // TERM, read once, tells both what the terminal can do and whether anything is drawn.
  TerminalSession(bool pcColours, const char* term);
  void carryOut(const TextScreen& screen, bool ending);
  void giveBack();

  TerminalTraits traits_;
  OutputMode mode_;
  UniqueFd tty_;            // -1 when nothing is drawn: the terminal is then not touched at all
  SignalHandlers signals_;  // before raw mode, so no moment has raw mode without its restorer
  RawMode rawMode_;
  TtyKeyboard keyboard_;
  TerminalSpeaker speaker_;
  Renderer renderer_;
  std::optional<std::uint64_t> shownChanges_;  // the screen's change count at the last present
  bool closed_ = false;                        // the end's closing bytes were written
  bool givenBack_ = false;
};

}  // namespace ridizudi
