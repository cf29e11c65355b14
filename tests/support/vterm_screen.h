// A terminal emulator (libvterm) fed with bytes, read back as cells: what a user would see.
#pragma once

#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace ridizudi::testing {

// How the terminal fills the cells that ED, EL and ECH blank, and the row a line feed scrolls in.
enum class EraseColour {
  Background,  // the pen's background colour (back-colour erase), as libvterm and xterm do
  Default,     // the default colours, whatever the pen, as terminals without back-colour erase do
};

// Rows and columns count from 1, as on the screen model. A UTF-8 terminal with autowrap on at
// the start, as a real one would be.
class VtermScreen {
 public:
  VtermScreen(int rows, int columns, EraseColour erase = EraseColour::Background);
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  void feed(std::string_view bytes);
  // The terminal's window takes a new size, as when the user resizes it.
  void resize(int rows, int columns);

  int rows() const { return rows_; }
  int columns() const { return columns_; }

  // The cell's character (U+0020 for an empty cell) and the same as UTF-8.
  char32_t codePoint(int row, int column) const;
  std::string text(int row, int column) const;
  // The terminal's colour number 0-15 of the cell (SGR order: 1 red, 4 blue, 7 white; 8-15 the
  // bright ones), or -1 where the terminal's default colour stands (no colour was set there).
  int foreground(int row, int column) const;
  int background(int row, int column) const;
  bool blink(int row, int column) const;
  bool reverse(int row, int column) const;

  int cursorRow() const;
  int cursorColumn() const;
  bool cursorVisible() const { return cursorVisible_; }

  // One row's characters as UTF-8, trailing blanks left out.
  std::string rowText(int row) const;
  // Every row by rowText, each followed by "\n", trailing empty rows left out.
  std::string screenText() const;

 private:
  friend struct VtermInternals;

  void write(std::string_view bytes);
  // The SGR that gives the pen back the background it has now.
  std::string backgroundRendition() const;

  int rows_;
  int columns_;
  EraseColour erase_;
  VTerm* vterm_;
  VTermScreen* screen_;
  bool cursorVisible_ = true;
};

}  // namespace ridizudi::testing
