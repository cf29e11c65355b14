// Checks that an emulated terminal shows a frame of the screen model, cell for cell.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/renderer.h"
#include "platform/rendition.h"
#include "support/vterm_screen.h"
#include "text/codepage.h"

namespace ridizudi::testing {

// Whether the terminal's cell shows the glyph in the look.
inline bool cellShows(const VtermScreen& terminal, int row, int column, char32_t glyph, Look look) {
  return terminal.codePoint(row, column) == glyph &&
         terminal.foreground(row, column) == look.foreground &&
         terminal.background(row, column) == look.background &&
         terminal.blink(row, column) == look.blink && terminal.reverse(row, column) == look.reverse;
}

// Every cell of the terminal against the model: the part that fits shows the model's cells in
// the look their attributes have on a terminal of these traits (the PC colours, the terminal's
// own default colours and their reverse video, or reverse video alone without colour); the rest
// (of a larger terminal) stays blank in the terminal's own background, as it was before the
// program drew; the cursor stands at the model's, clipped.
inline void expectShows(const VtermScreen& terminal, const Frame& frame,
                        const TerminalTraits& traits) {
  int mismatches = 0;
  for (int row = 1; row <= terminal.rows(); ++row) {
    for (int column = 1; column <= terminal.columns(); ++column) {
      if (row > kRows || column > kColumns) {
        const bool untouched = terminal.codePoint(row, column) == U' ' &&
                               terminal.background(row, column) == -1 &&
                               !terminal.reverse(row, column);
        if (!untouched && ++mismatches < 5) {
          ADD_FAILURE() << "written outside the model at " << row << "," << column << ": \""
                        << terminal.text(row, column) << "\" bg "
                        << terminal.background(row, column);
        }
        continue;
      }
      const Cell cell = frame.cells[static_cast<std::size_t>(row - 1) * kColumns + (column - 1)];
      const Look look = lookOf(cell.attribute, traits);
      if (!cellShows(terminal, row, column, glyphOf(frame.page, cell.code), look) &&
          ++mismatches < 5) {
        ADD_FAILURE() << "cell " << row << "," << column << ": model code " << int(cell.code)
                      << " attribute " << int(cell.attribute) << ", terminal \""
                      << terminal.text(row, column) << "\" fg " << terminal.foreground(row, column)
                      << " bg " << terminal.background(row, column) << " blink "
                      << terminal.blink(row, column) << " reverse "
                      << terminal.reverse(row, column);
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(terminal.cursorRow(), std::min(frame.cursorRow, terminal.rows()));
  EXPECT_EQ(terminal.cursorColumn(), std::min(frame.cursorColumn, terminal.columns()));
  EXPECT_EQ(terminal.cursorVisible(), frame.cursorVisible);
}

}  // namespace ridizudi::testing
