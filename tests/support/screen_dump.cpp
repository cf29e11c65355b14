/*
 * Reads a TextScreen cell by cell into strings, one character a cell, with screenText trimming
 * what rowText gives it.
 */
#include "support/screen_dump.h"

namespace ridizudi::testing {

namespace {
char shown(std::uint8_t code) {
  if (code == 0) return ' ';
  if (code >= 32 && code < 127) return static_cast<char>(code);
  return '?';
}
}  // namespace

std::string rowText(const TextScreen& screen, int row) {
  std::string text;
  for (int column = 1; column <= kColumns; ++column) text += shown(screen.cell(row, column).code);
  return text;
}

std::string screenText(const TextScreen& screen) {
  std::string text;
  std::string pendingEmptyRows;
  for (int row = 1; row <= kRows; ++row) {
    std::string line = rowText(screen, row);
    // In an all-blank row the search gives npos, and npos + 1 wraps to 0, so the whole line is
    // erased.
    line.erase(line.find_last_not_of(' ') + 1);
    if (line.empty()) {
      pendingEmptyRows += "\n";
      continue;
    }
    // With text in rows 1 and 3 only, row 2's newline goes out here; those after row 3 never do.
    text += pendingEmptyRows + line + "\n";
    pendingEmptyRows.clear();
  }
  return text;
}

std::string attributeText(const TextScreen& screen, int row) {
  std::string text;
  for (int column = 1; column <= kColumns; ++column) {
    std::uint8_t attribute = screen.cell(row, column).attribute;
    text += attribute == 7 ? '.' : attribute == 112 ? '#' : '?';
  }
  return text;
}

}  // namespace ridizudi::testing
