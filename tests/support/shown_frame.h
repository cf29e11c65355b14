// Checks that an emulated terminal shows a frame of the screen model, cell for cell.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>

#include "console/cp437.h"
#include "platform/renderer.h"
#include "support/vterm_screen.h"

namespace ridizudi::testing {

// The terminal's colour number of each PC colour: 1 is blue on the PC, red on the terminal.
inline int terminalColour(int pcColour) {
  constexpr int kOrder[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  return kOrder[pcColour];
}

// Every cell of the terminal against the model: the part that fits shows the model's cells, the
// rest (of a larger terminal) stays blank in the terminal's own background, as it was before the
// program drew; the cursor stands at the model's, clipped.
inline void expectShows(const VtermScreen& terminal, const Frame& frame) {
  int mismatches = 0;
  for (int row = 1; row <= terminal.rows(); ++row) {
    for (int column = 1; column <= terminal.columns(); ++column) {
      if (row > kRows || column > kColumns) {
        const bool untouched =
            terminal.codePoint(row, column) == U' ' && terminal.background(row, column) == -1;
        if (!untouched && ++mismatches < 5) {
          ADD_FAILURE() << "written outside the model at " << row << "," << column << ": \""
                        << terminal.text(row, column) << "\" bg "
                        << terminal.background(row, column);
        }
        continue;
      }
      const Cell cell = frame.cells[static_cast<std::size_t>(row - 1) * kColumns + (column - 1)];
      const bool same =
          terminal.codePoint(row, column) == cp437Glyph(cell.code) &&
          terminal.foreground(row, column) == terminalColour(cell.attribute & 0x0F) &&
          terminal.background(row, column) == terminalColour((cell.attribute >> 4) & 0x07) &&
          terminal.blink(row, column) == ((cell.attribute & 0x80) != 0);
      if (!same && ++mismatches < 5) {
        ADD_FAILURE() << "cell " << row << "," << column << ": model code " << int(cell.code)
                      << " attribute " << int(cell.attribute) << ", terminal \""
                      << terminal.text(row, column) << "\" fg " << terminal.foreground(row, column)
                      << " bg " << terminal.background(row, column) << " blink "
                      << terminal.blink(row, column);
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(terminal.cursorRow(), std::min(frame.cursorRow, terminal.rows()));
  EXPECT_EQ(terminal.cursorColumn(), std::min(frame.cursorColumn, terminal.columns()));
  EXPECT_EQ(terminal.cursorVisible(), frame.cursorVisible);
}

}  // namespace ridizudi::testing
