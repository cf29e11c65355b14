// A reference for the screen model's scrolling: the plainest model of the print rules for
// characters, line ends and clearing, whose scroll moves every row of the window up one.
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

  void put(std::uint8_t code);        // codes 10 and 13 end the line, 12 clears, others land
  void print(std::string_view text);  // the fit test, then each byte
  void newLine();
  void clear();
  Cells cells() const;
};

}  // namespace ridizudi::testing
