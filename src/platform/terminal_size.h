// The size of the terminal the screen model is shown on.
#pragma once

#include "console/screen.h"

namespace ridizudi {

struct TerminalSize {
  int rows = kRows;
  int columns = kColumns;
  friend bool operator==(TerminalSize, TerminalSize) = default;
};

}  // namespace ridizudi
