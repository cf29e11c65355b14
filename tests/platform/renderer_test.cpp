#include "platform/renderer.h"

#include <gtest/gtest.h>

#include <iostream>
#include <random>
#include <string>

#include "platform/cp437.h"
#include "support/vterm_screen.h"

namespace ridizudi {
namespace {

using testing::VtermScreen;

constexpr TerminalSize kFull{kRows, kColumns};

std::size_t indexOf(int row, int column) {
  return static_cast<std::size_t>(row - 1) * kColumns + (column - 1);
}

void put(Frame& frame, int row, int column, std::string_view codes, std::uint8_t attribute = 7) {
  for (char code : codes)
    frame.cells[indexOf(row, column++)] = {static_cast<std::uint8_t>(code), attribute};
}

Cell randomCell(std::mt19937& random) {
  return {static_cast<std::uint8_t>(random() % 256), static_cast<std::uint8_t>(random() % 256)};
}

Frame randomFrame(std::mt19937& random) {
  Frame frame;
  for (Cell& cell : frame.cells) cell = randomCell(random);
  frame.cursorRow = 1 + static_cast<int>(random() % kRows);
  frame.cursorColumn = 1 + static_cast<int>(random() % kColumns);
  frame.cursorVisible = random() % 2 == 0;
  return frame;
}

// A few cells changed, sometimes a whole run of a row, and the cursor perhaps moved.
Frame changedFrame(Frame frame, std::mt19937& random) {
  const int changes = static_cast<int>(random() % 40);
  for (int i = 0; i < changes; ++i) {
    const std::size_t start = random() % frame.cells.size();
    const std::size_t length = random() % 4 == 0 ? 1 + random() % 30 : 1;
    const Cell cell = randomCell(random);
    for (std::size_t j = start; j < start + length && j < frame.cells.size(); ++j) {
      frame.cells[j] = random() % 2 == 0 ? cell : randomCell(random);
    }
  }
  if (random() % 3 == 0) {
    frame.cursorRow = 1 + static_cast<int>(random() % kRows);
    frame.cursorColumn = 1 + static_cast<int>(random() % kColumns);
  }
  if (random() % 4 == 0) frame.cursorVisible = !frame.cursorVisible;
  return frame;
}

// The terminal's colour number of each PC colour: 1 is blue on the PC, red on the terminal.
int terminalColour(int pcColour) {
  constexpr int kOrder[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  return kOrder[pcColour];
}

// Every cell of the terminal against the model: the part that fits shows the model's cells, the
// rest (of a larger terminal) stays blank; the cursor stands at the model's, clipped.
void expectShows(const VtermScreen& terminal, const Frame& frame) {
  int mismatches = 0;
  for (int row = 1; row <= terminal.rows(); ++row) {
    for (int column = 1; column <= terminal.columns(); ++column) {
      if (row > kRows || column > kColumns) {
        if (terminal.codePoint(row, column) != U' ' && ++mismatches < 5) {
          ADD_FAILURE() << "written outside the model at " << row << "," << column;
        }
        continue;
      }
      const Cell cell = frame.cells[indexOf(row, column)];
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

// A terminal that was in use before: text in colours all over it, the cursor somewhere.
void dirty(VtermScreen& terminal) {
  for (int row = 1; row <= terminal.rows(); ++row) {
    terminal.feed("\x1b[" + std::to_string(row) + ";1H\x1b[1;33;44mleft over " +
                  std::to_string(row) + "\x1b[0m more");
  }
}

// ---- bytes of small changes

TEST(RendererBytes, IdenticalFramesWriteNothing) {
  std::mt19937 random(1);
  const Frame frame = randomFrame(random);
  EXPECT_EQ(renderFrame(frame, frame, kFull), "");
  EXPECT_EQ(renderFrame(frame, frame, TerminalSize{20, 60}), "");
}

TEST(RendererBytes, OneChangedCellIsAMoveARenditionTheGlyphAndTheCursorBack) {
  const Frame last;
  Frame next;
  put(next, 3, 5, "A");
  EXPECT_EQ(renderFrame(last, next, kFull), "\x1b[3;5H\x1b[0;37;40mA\x1b[1;1H");
  put(next, 3, 6, "\x01", 112);  // a second cell next to it needs no move, a new rendition
  EXPECT_EQ(renderFrame(last, next, kFull), "\x1b[3;5H\x1b[0;37;40mA\x1b[0;30;47m☺\x1b[1;1H");
}

TEST(RendererBytes, AdjacentCellsOfOneAttributeShareTheMoveAndTheRendition) {
  const Frame last;
  Frame next;
  put(next, 25, 78, "xyz");
  next.cursorRow = 10;
  next.cursorColumn = 2;
  EXPECT_EQ(renderFrame(last, next, kFull), "\x1b[25;78H\x1b[0;37;40mxyz\x1b[10;2H");
}

TEST(RendererBytes, ChangedCellsApartAreReachedByCursorMoves) {
  const Frame last;
  Frame next;
  put(next, 1, 1, "a");
  put(next, 1, 3, "b");
  put(next, 2, 1, "c");
  // The first cell is where the cursor stands already; the rendition carries over.
  EXPECT_EQ(renderFrame(last, next, kFull), "\x1b[0;37;40ma\x1b[1;3Hb\x1b[2;1Hc\x1b[1;1H");
}

TEST(RendererBytes, AttributeGivesExplicitColoursAndBlinkAfterAReset) {
  const struct {
    std::uint8_t attribute;
    const char* rendition;
  } cases[] = {
      {7, "0;37;40"},      {112, "0;30;47"},  {0x00, "0;30;40"},   {0x01, "0;34;40"},
      {0x08, "0;90;40"},   {0x0F, "0;97;40"}, {0x1E, "0;93;44"},   {0x4C, "0;91;41"},
      {0x02, "0;32;40"},   {0x03, "0;36;40"}, {0x04, "0;31;40"},   {0x06, "0;33;40"},
      {0x09, "0;94;40"},   {0x0B, "0;96;40"}, {0x0E, "0;93;40"},   {0x30, "0;30;46"},
      {0x60, "0;30;43"},   {0x7F, "0;97;47"}, {0x87, "0;37;40;5"}, {0xF0, "0;30;47;5"},
      {0xFF, "0;97;47;5"},
  };
  for (const auto& c : cases) {
    const Frame last;
    Frame next;
    put(next, 1, 1, "Q", c.attribute);
    EXPECT_EQ(renderFrame(last, next, kFull), std::string("\x1b[") + c.rendition + "mQ\x1b[1;1H")
        << "attribute " << int(c.attribute);
  }
}

TEST(RendererBytes, ACellKeepingItsCodeButNotItsAttributeIsWritten) {
  const Frame last;
  Frame next;
  put(next, 2, 2, " ", 0x87);
  EXPECT_EQ(renderFrame(last, next, kFull), "\x1b[2;2H\x1b[0;37;40;5m \x1b[1;1H");
}

TEST(RendererBytes, CursorOnlyChanges) {
  Frame last;
  Frame next;
  next.cursorRow = 23;
  next.cursorColumn = 1;
  EXPECT_EQ(renderFrame(last, next, kFull), "\x1b[23;1H");
  next = last;
  next.cursorVisible = true;
  EXPECT_EQ(renderFrame(last, next, kFull), "\x1b[?25h");
  EXPECT_EQ(renderFrame(next, last, kFull), "\x1b[?25l");
}

TEST(RendererBytes, AVisibleCursorIsHiddenWhileCellsAreWritten) {
  Frame last;
  last.cursorVisible = true;
  Frame next = last;
  put(next, 5, 5, "k");
  EXPECT_EQ(renderFrame(last, next, kFull), "\x1b[?25l\x1b[5;5H\x1b[0;37;40mk\x1b[1;1H\x1b[?25h");
}

TEST(RendererBytes, EnterAndLeave) {
  EXPECT_EQ(enterBytes(), "\x1b[H\x1b[2J\x1b[?7l\x1b[?25l");
  Frame frame;
  frame.cursorRow = 24;
  frame.cursorColumn = 1;
  EXPECT_EQ(leaveBytes(frame, kFull), "\x1b[0m\x1b[?7h\x1b[24;1H\x1b[?25h");
  frame.cursorRow = 25;
  frame.cursorColumn = 80;
  EXPECT_EQ(leaveBytes(frame, TerminalSize{20, 60}), "\x1b[0m\x1b[?7h\x1b[20;60H\x1b[?25h");
}

TEST(RendererBytes, FullRepaintStartsByClearingAndHidingTheCursor) {
  const std::string bytes = renderFrame(std::nullopt, Frame{}, kFull);
  EXPECT_EQ(bytes.rfind("\x1b[0m\x1b[?25l\x1b[H\x1b[2J\x1b[0;37;40m", 0), 0u);
  // A blank model still has every cell written: the cleared terminal's colours are its own.
  std::string expected = bytes.substr(0, bytes.find('m', 10) + 1);
  for (int row = 1; row <= kRows; ++row) {
    if (row > 1) expected += "\x1b[" + std::to_string(row) + ";1H";
    expected += std::string(kColumns, ' ');
  }
  expected += "\x1b[1;1H";
  EXPECT_EQ(bytes, expected);
}

// A full repaint against a change of one cell, on a screen with something in every cell.
TEST(RendererBytes, FullRepaintAndOneCellChangeOfABusyScreen) {
  Frame busy;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const bool bar = row == 1 || row == 25;
      busy.cells[indexOf(row, column)] = {static_cast<std::uint8_t>('!' + (row * 7 + column) % 94),
                                          static_cast<std::uint8_t>(bar ? 112 : 7)};
    }
  }
  put(busy, 12, 10, "\xC9\xCD\xCD\xBB\x01\x02\x03");  // box drawing and pictures: 3 bytes each
  Frame changed = busy;
  put(changed, 12, 40, "#");
  const std::size_t full = renderFrame(std::nullopt, busy, kFull).size();
  const std::size_t oneCell = renderFrame(busy, changed, kFull).size();
  std::cout << "full repaint: " << full << " bytes; one changed cell: " << oneCell << " bytes\n";
  RecordProperty("full_repaint_bytes", static_cast<int>(full));
  RecordProperty("one_cell_bytes", static_cast<int>(oneCell));
  EXPECT_GE(full, static_cast<std::size_t>(kRows * kColumns));
  EXPECT_LE(full, static_cast<std::size_t>(kRows * kColumns) + 400);
  EXPECT_LE(oneCell, 30u);
}

// ---- effect on a terminal emulator

TEST(RendererEffect, RandomFramesRepaintedInFull) {
  std::mt19937 random(20240601);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    VtermScreen terminal(kRows, kColumns);
    dirty(terminal);
    terminal.feed(enterBytes());
    const Frame frame = randomFrame(random);
    terminal.feed(renderFrame(std::nullopt, frame, kFull));
    expectShows(terminal, frame);
  }
}

TEST(RendererEffect, EachDeltaOnTheLastFrameGivesTheNewFrame) {
  std::mt19937 random(77);
  VtermScreen terminal(kRows, kColumns);
  terminal.feed(enterBytes());
  Renderer renderer;
  Frame frame = randomFrame(random);
  terminal.feed(renderer.present(frame));
  for (int step = 0; step < 300; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    frame = step % 50 == 49 ? randomFrame(random) : changedFrame(frame, random);
    terminal.feed(renderer.present(frame));
    expectShows(terminal, frame);
    if (::testing::Test::HasFailure()) break;
  }
}

TEST(RendererEffect, TheLastColumnOfTheLastRowDoesNotScroll) {
  VtermScreen terminal(kRows, kColumns);
  terminal.feed(enterBytes());
  Frame last;
  terminal.feed(renderFrame(std::nullopt, last, kFull));
  Frame next;
  put(next, 1, 1, "top");
  put(next, 25, 70, "bottom end", 112);
  terminal.feed(renderFrame(last, next, kFull));
  expectShows(terminal, next);
}

TEST(RendererEffect, EscapeSequencesInTheModelShowAsGlyphsAndMoveNothing) {
  VtermScreen terminal(kRows, kColumns);
  terminal.feed(enterBytes());
  Frame last;
  put(last, 2, 1, "unchanged row");
  terminal.feed(renderFrame(std::nullopt, last, kFull));
  Frame next = last;
  put(next, 5, 3, "\x1b[2J\x1b[H");
  put(next, 6, 3, "\x1b]0;title\x07");
  put(next, 7, 3, "\x0d\x0a\x08\x09\x0c\x7f\x9b\x00");
  next.cursorRow = 20;
  next.cursorColumn = 30;
  terminal.feed(renderFrame(last, next, kFull));
  expectShows(terminal, next);
  EXPECT_EQ(terminal.rowText(2), "unchanged row");
  EXPECT_EQ(terminal.rowText(5), "  ←[2J←[H");
  EXPECT_EQ(terminal.rowText(6), "  ←]0;title•");
  EXPECT_EQ(terminal.rowText(7), "  ♪◙◘○♀⌂¢");
}

TEST(RendererEffect, ALargerTerminalShowsTheModelAtItsTopLeft) {
  std::mt19937 random(5);
  VtermScreen terminal(30, 100);
  dirty(terminal);
  terminal.feed(enterBytes());
  const TerminalSize size{30, 100};
  Renderer renderer(size);
  Frame frame = randomFrame(random);
  terminal.feed(renderer.present(frame));
  expectShows(terminal, frame);
  for (int step = 0; step < 20; ++step) {
    frame = changedFrame(frame, random);
    terminal.feed(renderer.present(frame));
  }
  expectShows(terminal, frame);
}

// A smaller terminal shows the top-left part that fits; nothing lands outside it.
TEST(RendererEffect, ClippedToSmallerTerminals) {
  for (const TerminalSize size : {TerminalSize{24, 80}, TerminalSize{20, 60}}) {
    SCOPED_TRACE(std::to_string(size.rows) + "x" + std::to_string(size.columns));
    std::mt19937 random(static_cast<unsigned>(size.rows * 1000 + size.columns));
    VtermScreen terminal(size.rows, size.columns);
    dirty(terminal);
    terminal.feed(enterBytes());
    Renderer renderer(size);
    Frame frame = randomFrame(random);
    frame.cursorRow = 25;
    frame.cursorColumn = 80;
    terminal.feed(renderer.present(frame));
    expectShows(terminal, frame);
    for (int step = 0; step < 100; ++step) {
      frame = changedFrame(frame, random);
      terminal.feed(renderer.present(frame));
      expectShows(terminal, frame);
      if (::testing::Test::HasFailure()) break;
    }
  }
}

TEST(RendererEffect, AResizeRepaintsEverything) {
  std::mt19937 random(9);
  VtermScreen terminal(kRows, kColumns);
  terminal.feed(enterBytes());
  Renderer renderer;
  Frame frame = randomFrame(random);
  terminal.feed(renderer.present(frame));
  for (const TerminalSize size : {TerminalSize{20, 60}, TerminalSize{30, 120}, kFull}) {
    SCOPED_TRACE(std::to_string(size.rows) + "x" + std::to_string(size.columns));
    terminal.resize(size.rows, size.columns);
    dirty(terminal);  // whatever the terminal made of its content on the resize
    renderer.resize(size);
    EXPECT_FALSE(renderer.lastFrame().has_value());
    frame = changedFrame(frame, random);
    terminal.feed(renderer.present(frame));
    expectShows(terminal, frame);
  }
}

TEST(RendererEffect, PresentingTheSameFrameTwiceWritesNothingAndInvalidateRepaints) {
  std::mt19937 random(11);
  Renderer renderer;
  const Frame frame = randomFrame(random);
  const std::string first = renderer.present(frame);
  EXPECT_EQ(renderer.present(frame), "");
  renderer.invalidate();
  EXPECT_EQ(renderer.present(frame), first);
}

TEST(RendererEffect, EnterTurnsAutowrapOffAndLeaveTurnsItBackOn) {
  VtermScreen terminal(kRows, kColumns);
  terminal.feed(enterBytes());
  Frame frame;
  put(frame, 3, 1, "kept");
  frame.cursorRow = 24;
  terminal.feed(renderFrame(std::nullopt, frame, kFull));
  terminal.feed("\x1b[5;79Habcd");  // with autowrap off the last column takes every overflow
  EXPECT_EQ(terminal.rowText(5), std::string(78, ' ') + "ad");
  EXPECT_EQ(terminal.rowText(6), "");
  frame.cells[indexOf(5, 79)] = {'a', 7};
  frame.cells[indexOf(5, 80)] = {'d', 7};
  terminal.feed(leaveBytes(frame, kFull));
  EXPECT_EQ(terminal.cursorRow(), 24);
  EXPECT_EQ(terminal.cursorColumn(), 1);
  EXPECT_TRUE(terminal.cursorVisible());
  EXPECT_EQ(terminal.rowText(3), "kept");  // no alternate screen: the content stays
  terminal.feed("\x1b[6;79Hxyz");
  EXPECT_EQ(terminal.rowText(7), "z");
  EXPECT_EQ(terminal.foreground(7, 1), -1);  // the colours were reset
}

TEST(RendererEffect, FrameOfTheScreenModel) {
  TextScreen screen;
  screen.setColors(0, 7);
  screen.printString("bar");
  screen.setColors(23, 1);
  screen.putChar(1);
  screen.locate(9, 4, 1);
  const Frame frame = frameOf(screen);
  EXPECT_EQ(frame.cells, screen.cells());
  EXPECT_EQ(frame.cursorRow, 9);
  EXPECT_EQ(frame.cursorColumn, 4);
  EXPECT_TRUE(frame.cursorVisible);
  VtermScreen terminal(kRows, kColumns);
  terminal.feed(enterBytes());
  terminal.feed(renderFrame(std::nullopt, frame, kFull));
  expectShows(terminal, frame);
  EXPECT_EQ(terminal.rowText(1), "bar☺");
  EXPECT_TRUE(terminal.blink(1, 4));
  EXPECT_EQ(terminal.foreground(1, 4), 7);
  EXPECT_EQ(terminal.background(1, 4), 4);  // PC blue
}

}  // namespace
}  // namespace ridizudi
