#include "support/naive_screen.h"

#include <algorithm>

namespace ridizudi::testing {

void NaiveScreen::put(std::uint8_t code) {
  if (code == '\n' || code == '\r') {
    newLine();
  } else if (code == '\f') {
    clear();
  } else if (code == '\a') {
    // the bell changes no cell
  } else if (code == '\t') {
    do {
      put(kBlank);
    } while ((column - 1) % 8 != 0);
  } else if (code == 28) {  // cursor right
    if (++column > kColumns) newLine();
  } else if (code == 29) {  // cursor left, into the row above from column 1
    if (column > 1) {
      --column;
    } else if (row > 1) {
      --row;
      column = kColumns;
    }
  } else {
    rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)] =
        Cell{code, attribute};
    if (++column > kColumns) newLine();
  }
}

void NaiveScreen::print(std::string_view text) {
  if (static_cast<int>(text.size()) > kColumns + 1 - column && column != 1) newLine();
  for (char c : text) put(static_cast<std::uint8_t>(c));
}

void NaiveScreen::newLine() {
  column = 1;
  if (row < kWindowRows) {
    ++row;
    return;
  }
  rows.erase(rows.begin());
  rows.insert(rows.begin() + (kWindowRows - 1),
              std::vector<Cell>(kColumns, Cell{kBlank, attribute}));
  row = kWindowRows;
}

void NaiveScreen::clear() {
  for (auto& cells : rows) cells.assign(kColumns, Cell{kBlank, attribute});
  row = 1;
  column = 1;
}

Cells NaiveScreen::cells() const {
  Cells all;
  auto at = all.begin();
  for (const auto& cells : rows) at = std::copy(cells.begin(), cells.end(), at);
  return all;
}

}  // namespace ridizudi::testing
