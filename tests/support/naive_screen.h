// A reference for the screen model: the plainest model of the print rules for characters, line
// ends, tabs, cursor moves and clearing, whose scroll moves every row of the window up one.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "console/screen.h"

namespace ridizudi::testing {

struct NaiveScreen {
  std::vector<std::vector<Cell>> rows =
      std::vector<std::vector<Cell>>(kRows, std::vector<Cell>(kColumns));
  int row = 1;
  int column = 1;
  std::uint8_t attribute = kNormalAttribute;

  void put(std::uint8_t code);        // one code at a time, as the screen's putChar
  void print(std::string_view text);  // the fit test, then each byte
  void newLine();
  void clear();
  Cells cells() const;
};

}  // namespace ridizudi::testing
