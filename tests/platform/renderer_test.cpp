#include "platform/renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <random>
#include <string>

#include "platform/rendition.h"
#include "support/shown_frame.h"
#include "support/vterm_screen.h"
#include "text/codepage.h"

namespace ridizudi {
namespace {

using testing::cellShows;
using testing::EraseColour;
using testing::expectShows;
using testing::VtermScreen;

constexpr TerminalSize kFull{kRows, kColumns};
constexpr TerminalTraits kPlain{.pcColours = true};
constexpr TerminalTraits kXterm{.backColourErase = true, .eraseChars = true, .pcColours = true};
constexpr TerminalTraits kXtermDefault{.backColourErase = true, .eraseChars = true};
constexpr TerminalTraits kScreenDefault{};

// Every terminal family of the table in both colour modes, each on an emulated terminal that
// erases as the family does; and terminals said to erase in the default colours on one that
// erases in the background, which must change nothing.
struct TraitsOnTerminal {
  TerminalTraits traits;
  EraseColour erase;
  std::string name;
};

std::vector<TraitsOnTerminal> traitsOnTerminals() {
  const char* const families[] = {
      "xterm-256color", "xterm-kitty", "linux", "rxvt-unicode-256color", "rxvt",
      "vt100",          "vt220",       "ansi",  "screen-256color",       "unknown"};
  std::vector<TraitsOnTerminal> all;
  for (const char* family : families) {
    for (const bool pcColours : {false, true}) {
      TerminalTraits traits = terminalTraitsFor(family);
      traits.pcColours = pcColours;
      std::string name = std::string(family) + (pcColours ? "_pc_colours" : "_default_colours");
      std::replace(name.begin(), name.end(), '-', '_');
      all.push_back(
          {traits, traits.backColourErase ? EraseColour::Background : EraseColour::Default, name});
    }
  }
  all.push_back({kPlain, EraseColour::Background, "plain_on_back_colour_erase_pc_colours"});
  all.push_back({kScreenDefault, EraseColour::Background, "plain_on_back_colour_erase_default"});
  return all;
}
const std::vector<TraitsOnTerminal> kTraitsOnTerminals = traitsOnTerminals();

// The sizes every effect test runs at: the model's, one row less, smaller and larger.
constexpr TerminalSize kSizes[] = {{25, 80}, {24, 80}, {20, 60}, {30, 100}};

std::string sizeName(TerminalSize size) {
  return std::to_string(size.rows) + "x" + std::to_string(size.columns);
}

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

// A blank of one of a few attributes, blinking now and then, or code 0, which also shows blank.
Cell randomBlank(std::mt19937& random) {
  constexpr std::uint8_t kAttributes[] = {7, 7, 7, 112, 0x17, 0x87, 0x00};
  return {static_cast<std::uint8_t>(random() % 8 == 0 ? 0 : ' '), kAttributes[random() % 7]};
}

// Random glyphs and attributes, with runs of blanks of every length: none, a few, most cells.
Frame randomFrame(std::mt19937& random) {
  Frame frame;
  const unsigned blankShare = random() % 4 == 0 ? 95 : random() % 60;  // per cent
  for (std::size_t i = 0; i < frame.cells.size();) {
    const bool blank = random() % 100 < blankShare;
    const std::size_t length = blank ? 1 + random() % 50 : 1 + random() % 8;
    const Cell run = randomBlank(random);
    for (std::size_t j = i; j < i + length && j < frame.cells.size(); ++j) {
      frame.cells[j] = blank ? run : randomCell(random);
    }
    i += length;
  }
  frame.cursorRow = 1 + static_cast<int>(random() % kRows);
  frame.cursorColumn = 1 + static_cast<int>(random() % kColumns);
  frame.cursorVisible = random() % 2 == 0;
  return frame;
}

// A few cells changed, sometimes a whole run of a row, blanks among them, and the cursor perhaps
// moved.
Frame changedFrame(Frame frame, std::mt19937& random) {
  const int changes = static_cast<int>(random() % 40);
  for (int i = 0; i < changes; ++i) {
    const std::size_t start = random() % frame.cells.size();
    const std::size_t length = random() % 4 == 0 ? 1 + random() % 30 : 1;
    const Cell cell = random() % 2 == 0 ? randomBlank(random) : randomCell(random);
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

// A terminal that was in use before: text in colours all over it, the cursor somewhere.
void dirty(VtermScreen& terminal) {
  for (int row = 1; row <= terminal.rows(); ++row) {
    terminal.feed("\x1b[" + std::to_string(row) + ";1H\x1b[1;33;44mleft over " +
                  std::to_string(row) + "\x1b[0m more");
  }
}

std::size_t count(std::string_view bytes, std::string_view part) {
  std::size_t found = 0;
  for (std::size_t at = bytes.find(part); at != std::string_view::npos;
       at = bytes.find(part, at + 1)) {
    ++found;
  }
  return found;
}

bool erases(std::string_view bytes) {
  return bytes.find("\x1b[2J") != std::string_view::npos ||
         bytes.find("\x1b[K") != std::string_view::npos ||
         bytes.find('X') != std::string_view::npos;
}

// ---- bytes: a few goldens and budgets

TEST(RendererBytes, IdenticalFramesWriteNothing) {
  std::mt19937 random(1);
  const Frame frame = randomFrame(random);
  for (const auto& each : kTraitsOnTerminals) {
    EXPECT_EQ(renderFrame(frame, frame, kFull, each.traits), "") << each.name;
    EXPECT_EQ(renderFrame(frame, frame, TerminalSize{20, 60}, each.traits), "") << each.name;
  }
}

TEST(RendererBytes, ChangedCellsGoldens) {
  const struct {
    std::vector<std::tuple<int, int, const char*, std::uint8_t>> puts;
    int cursorRow;
    int cursorColumn;
    const char* bytes;
  } cases[] = {
      // A move, the rendition after a not known pen, the glyph, the cursor back home.
      {{{3, 5, "A", 7}}, 1, 1, "\x1b[3;5H\x1b[0;37;40mA\x1b[H"},
      // The next cell needs no move and only the parts of the rendition that change.
      {{{3, 5, "A", 7}, {3, 6, "\x01", 112}}, 1, 1, "\x1b[3;5H\x1b[0;37;40mA\x1b[30;47m☺\x1b[H"},
      {{{25, 78, "xyz", 7}}, 10, 2, "\x1b[25;78H\x1b[0;37;40mxyz\x1b[10;2H"},
      // A blank between is written again rather than moved over; the next row by CR LF.
      {{{1, 1, "a", 7}, {1, 3, "b", 7}, {2, 1, "c", 7}}, 1, 1, "\x1b[0;37;40ma b\r\nc\x1b[H"},
      // A cell keeping its code but not its attribute is written; CR LF CUF is shorter than CUP.
      {{{2, 2, " ", 0x87}}, 1, 1, "\r\n\x1b[C\x1b[0;37;40;5m \x1b[H"},
      // Only the cursor.
      {{}, 23, 1, "\x1b[23H"},
  };
  for (const auto& c : cases) {
    const Frame last;
    Frame next;
    for (const auto& [row, column, codes, attribute] : c.puts)
      put(next, row, column, codes, attribute);
    next.cursorRow = c.cursorRow;
    next.cursorColumn = c.cursorColumn;
    for (const auto& each : kTraitsOnTerminals) {
      if (!each.traits.pcColours || !each.traits.colour) continue;  // the goldens are in PC colours
      EXPECT_EQ(renderFrame(last, next, kFull, each.traits), c.bytes) << each.name;
    }
  }
}

TEST(RendererBytes, CursorVisibility) {
  Frame hidden;
  Frame shown = hidden;
  shown.cursorVisible = true;
  EXPECT_EQ(renderFrame(hidden, shown, kFull, kXterm), "\x1b[?25h");
  EXPECT_EQ(renderFrame(shown, hidden, kFull, kXterm), "\x1b[?25l");
  // Changes in one row: the cursor only jumps there and back, and stays shown.
  Frame oneRow = shown;
  put(oneRow, 5, 5, "k");
  EXPECT_EQ(renderFrame(shown, oneRow, kFull, kXterm), "\x1b[5;5H\x1b[0;37;40mk\x1b[H");
  // Changes over several rows are written with the cursor hidden.
  Frame rows = oneRow;
  put(rows, 9, 1, "m");
  const std::string bytes = renderFrame(shown, rows, kFull, kXterm);
  EXPECT_EQ(bytes.rfind("\x1b[?25l", 0), 0u) << bytes;
  EXPECT_TRUE(bytes.ends_with("\x1b[H\x1b[?25h")) << bytes;
}

TEST(RendererBytes, EnterAndLeave) {
  EXPECT_EQ(enterBytes(), "\x1b[r\x1b[?7l");
  Frame frame;
  frame.cursorRow = 24;
  frame.cursorColumn = 1;
  EXPECT_EQ(leaveBytes(frame, kFull), "\x1b[m\x1b[?7h\x1b[24H\x1b[?25h");
  frame.cursorRow = 25;
  frame.cursorColumn = 80;
  EXPECT_EQ(leaveBytes(frame, TerminalSize{20, 60}), "\x1b[m\x1b[?7h\x1b[20;60H\x1b[?25h");
}

// The end writes only what the last present did not: autowrap on always, the colours reset only
// where the pen has others, the cursor shown only where the frame hides it.
TEST(RendererBytes, ClosingWritesOnlyWhatTheLastFrameDidNot) {
  Frame shown;
  shown.cursorVisible = true;
  Frame hidden;
  const struct {
    const Frame& frame;
    std::optional<std::uint8_t> pen;
    TerminalTraits traits;
    const char* bytes;
  } cases[] = {
      {shown, kNormalAttribute, kXtermDefault, "\x1b[?7h"},
      {shown, kBarColours, kXtermDefault, "\x1b[m\x1b[?7h"},
      {shown, std::nullopt, kXtermDefault, "\x1b[m\x1b[?7h"},
      {hidden, kNormalAttribute, kXtermDefault, "\x1b[?7h\x1b[?25h"},
      {shown, kNormalAttribute, kXterm, "\x1b[m\x1b[?7h"},  // the PC's grey on black
  };
  for (const auto& c : cases) {
    EXPECT_EQ(closingBytes(c.frame, kFull, c.traits, c.pen), c.bytes);
  }
}

// On a terminal of fewer rows the rows below go out as lines from the pen the last present left,
// each SGR only where the look changes and in its shortest form from the pen's, no reset twice,
// and a row is written up to its last cell that a row scrolled in blank does not already show.
// The pen takes the default colours before a line feed unless the row it scrolls in is written
// across the terminal's width.
TEST(RendererBytes, ClosingOnASmallTerminalRepeatsNoRendition) {
  Frame rows21And22;
  rows21And22.cursorRow = 24;
  rows21And22.cursorColumn = 5;
  rows21And22.cursorVisible = true;
  Frame row22Only = rows21And22;
  put(rows21And22, 21, 1, "row 21");
  put(rows21And22, 22, 1, "row 22");
  put(row22Only, 22, 1, "row 22");
  const std::string pcRow21 = "row 21" + std::string(kColumns - 6, ' ');
  const std::string pcRow22 = "row 22" + std::string(kColumns - 6, ' ');
  constexpr TerminalSize kShort{20, kColumns};
  constexpr TerminalSize kShortAndWide{20, 100};
  const struct {
    const char* name;
    const Frame& frame;
    TerminalSize size;
    TerminalTraits traits;
    std::optional<std::uint8_t> pen;
    std::string bytes;
  } cases[] = {
      {"PC colours, the pen in them", rows21And22, kShort, kXterm, kNormalAttribute,
       "\r\n" + pcRow21 + "\r\n" + pcRow22 + "\x1b[m\r\n\x1b[?7h"},
      {"PC colours without back-colour erase", rows21And22, kShort, kPlain, kNormalAttribute,
       "\r\n" + pcRow21 + "\r\n" + pcRow22 + "\x1b[m\r\n\x1b[?7h"},
      {"PC colours, the pen not known", rows21And22, kShort, kXterm, std::nullopt,
       "\r\n\x1b[0;37;40m" + pcRow21 + "\r\n" + pcRow22 + "\x1b[m\r\n\x1b[?7h"},
      {"PC colours, wider than the model", rows21And22, kShortAndWide, kXterm, kNormalAttribute,
       "\r\x1b[m\n\x1b[37;40m" + pcRow21 + "\x1b[m\r\n\x1b[37;40m" + pcRow22 +
           "\x1b[m\r\n\x1b[?7h"},
      {"default colours", rows21And22, kShort, kXtermDefault, kNormalAttribute,
       "\r\nrow 21\r\nrow 22\r\n\x1b[?7h"},
      {"default colours, the pen in the bar's", rows21And22, kShort, kXtermDefault, kBarColours,
       "\r\x1b[m\nrow 21\r\nrow 22\r\n\x1b[?7h"},
      {"default colours, a blank row first", row22Only, kShort, kXtermDefault, kNormalAttribute,
       "\r\n\nrow 22\r\n\x1b[?7h"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(closingBytes(c.frame, c.size, c.traits, c.pen), c.bytes) << c.name;
  }
}

// Where the cursor's row, or one below it that the terminal shows, holds something, the cursor
// goes to the row after the last of them, by the cheapest move or by a line feed that scrolls the
// terminal when that row is its last, the pen in the default colours before it; text beyond the
// terminal's columns is not shown, so it holds the cursor nowhere.
TEST(RendererBytes, ClosingTakesTheCursorOffTheTextItWouldWriteOver) {
  Frame onCursorRow;
  onCursorRow.cursorRow = 24;
  onCursorRow.cursorVisible = true;
  put(onCursorRow, 24, 1, "row 24");
  Frame belowCursor = onCursorRow;
  belowCursor.cursorRow = 22;
  Frame pastTheColumns;
  pastTheColumns.cursorRow = 24;
  pastTheColumns.cursorVisible = true;
  put(pastTheColumns, 12, 50, "right");
  constexpr TerminalSize kTwelve{12, kColumns};
  const struct {
    const char* name;
    const Frame& frame;
    TerminalSize size;
    std::optional<std::uint8_t> pen;
    const char* bytes;
  } cases[] = {
      {"on the cursor's row, a row free below", onCursorRow, kFull, kNormalAttribute,
       "\r\n\x1b[?7h"},
      {"two rows below the cursor", belowCursor, kFull, kNormalAttribute, "\x1b[3B\x1b[?7h"},
      {"on the last row", onCursorRow, TerminalSize{24, kColumns}, kNormalAttribute, "\n\x1b[?7h"},
      {"on the last row, the pen in the bar's colours", onCursorRow, TerminalSize{24, kColumns},
       kBarColours, "\x1b[m\n\x1b[?7h"},
      {"past the terminal's columns", pastTheColumns, TerminalSize{12, 40}, kNormalAttribute,
       "\x1b[?7h"},
      {"the rows below written as lines", onCursorRow, kTwelve, kNormalAttribute,
       "\n\n\n\n\n\n\n\n\n\n\n\nrow 24\r\n\x1b[?7h"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(closingBytes(c.frame, c.size, kXtermDefault, c.pen), c.bytes) << c.name;
  }
}

// An erase does not give reverse video (a terminal fills it in the background colour without the
// reverse), so a bar of blanks in reverse video is written out as cells, whatever the terminal
// erases with; the normal blanks around it are erased.
TEST(RendererBytes, BlanksInReverseVideoAreWrittenAsCells) {
  Frame last;
  put(last, 5, 1, std::string(kColumns, 'x'));
  Frame next;
  put(next, 1, 1, std::string(kColumns, ' '), 112);
  put(next, 1, 10, "bar", 112);
  for (const TerminalTraits traits :
       {kXtermDefault, kScreenDefault, TerminalTraits{.colour = false, .eraseChars = true}}) {
    for (const std::optional<Frame>& from : {std::optional<Frame>{}, std::optional<Frame>{last}}) {
      const std::string bytes = renderFrame(from, next, kFull, traits);
      const std::size_t reverse = bytes.find("7m");
      ASSERT_NE(reverse, std::string::npos) << bytes;
      const std::string bar = bytes.substr(reverse + 2, kColumns);
      EXPECT_EQ(bar, std::string(9, ' ') + "bar" + std::string(kColumns - 12, ' ')) << bytes;
      EXPECT_TRUE(erases(bytes)) << "the normal blanks erased: " << bytes;
    }
  }
}

// A present starts from the pen the one before left: a cell in the same colours needs no SGR.
TEST(RendererBytes, ThePenIsKnownFromOnePresentToTheNext) {
  for (const TerminalTraits traits : {kXterm, kXtermDefault}) {
    Renderer renderer(kFull, traits);
    Frame frame;
    put(frame, 1, 1, std::string(kColumns, ' '), 112);
    renderer.present(frame);
    put(frame, 1, 78, "9", 112);
    EXPECT_EQ(renderer.present(frame), "\x1b[77C9\r") << traits.pcColours;
  }
}

// The terminal is cleared once, in the fill colour where the erase takes it, else in the
// default colours and every cell then written.
TEST(RendererBytes, FullRepaintClearsOnce) {
  EXPECT_EQ(renderFrame(std::nullopt, Frame{}, kFull, kXterm),
            "\x1b[?25l\x1b[0;37;40m\x1b[2J\x1b[H");
  const std::string plain = renderFrame(std::nullopt, Frame{}, kFull, kPlain);
  EXPECT_EQ(plain.rfind("\x1b[?25l\x1b[m\x1b[2J", 0), 0u);
  EXPECT_EQ(count(plain, "\x1b[2J"), 1u);
  EXPECT_GE(plain.size(), static_cast<std::size_t>(kRows * kColumns));
  EXPECT_EQ(count(enterBytes() + renderFrame(std::nullopt, Frame{}, kFull, kXterm), "\x1b[2J"), 1u);
}

// A row of text becoming blank: EL on a back-colour-erase terminal, blanks written elsewhere.
TEST(RendererBytes, BlanksAreErasedOnlyWhereTheEraseTakesTheColour) {
  Frame last;
  for (int row = 1; row <= 9; ++row) put(last, row, 1, std::string(80, 'k'));  // kept: no ED
  Frame next = last;
  put(last, 10, 1, std::string(60, 'x'));
  put(last, 11, 1, std::string(70, 'y'));
  put(next, 11, 1, "y");
  put(next, 11, 70, "y");
  const struct {
    TerminalTraits traits;
    bool erases;
    std::size_t budget;
  } cases[] = {
      {kPlain, false, 160},
      {{.backColourErase = false, .eraseChars = true, .pcColours = true}, false, 160},
      {{.backColourErase = true, .eraseChars = false, .pcColours = true}, true, 100},
      {kXterm, true, 30},
      // In the terminal's own colours every terminal erases the normal blanks.
      {kScreenDefault, true, 100},
      {{.backColourErase = false, .eraseChars = true}, true, 30},
      {kXtermDefault, true, 30},
      {{.colour = false, .eraseChars = true}, true, 30},
  };
  for (const auto& c : cases) {
    const std::string bytes = renderFrame(last, next, kFull, c.traits);
    EXPECT_EQ(erases(bytes), c.erases) << bytes;
    EXPECT_LE(bytes.size(), c.budget) << bytes;
  }
  // The erase of a row's end is EL; blanks inside a row, ECH.
  const std::string xterm = renderFrame(last, next, kFull, kXterm);
  EXPECT_NE(xterm.find("\x1b[K"), std::string::npos) << xterm;
  EXPECT_NE(xterm.find("X"), std::string::npos) << xterm;
}

// A busy screen that becomes one line: ED and the line, as the finding screen does.
TEST(RendererBytes, AScreenBecomingMostlyBlankIsClearedOnce) {
  Frame busy;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; column += 2) put(busy, row, column, "*");
  }
  Frame next;
  put(next, 1, 1, "<<< Finding today's Muse(s)  >>>");
  put(next, 1, 70, "( 1 )");
  next.cursorColumn = 75;
  const std::string bytes = renderFrame(busy, next, kFull, kXterm);
  EXPECT_EQ(count(bytes, "\x1b[2J"), 1u) << bytes;
  EXPECT_LE(bytes.size(), 60u) << bytes;
  EXPECT_GE(renderFrame(busy, next, kFull, kPlain).size(), 900u);
  // In the terminal's own colours the clear is in them, on a terminal without back-colour erase
  // and on one larger than the screen too.
  for (const TerminalSize size : {kFull, TerminalSize{30, 100}}) {
    const std::string own = renderFrame(busy, next, size, kScreenDefault);
    EXPECT_EQ(count(own, "\x1b[2J"), 1u) << own;
    EXPECT_LE(own.size(), 60u) << own;
  }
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
  for (const auto& each : kTraitsOnTerminals) {
    const std::size_t full = renderFrame(std::nullopt, busy, kFull, each.traits).size();
    const std::size_t oneCell = renderFrame(busy, changed, kFull, each.traits).size();
    EXPECT_GE(full, static_cast<std::size_t>(kRows * kColumns)) << each.name;
    EXPECT_LE(full, static_cast<std::size_t>(kRows * kColumns) + 150) << each.name;
    EXPECT_LE(oneCell, 25u) << each.name;
  }
}

// ---- effect on a terminal emulator, for every set of traits

class RendererEffect : public ::testing::TestWithParam<TraitsOnTerminal> {
 protected:
  TerminalTraits traits() const { return GetParam().traits; }
  EraseColour erase() const { return GetParam().erase; }
};

INSTANTIATE_TEST_SUITE_P(Traits, RendererEffect, ::testing::ValuesIn(kTraitsOnTerminals),
                         [](const auto& info) { return info.param.name; });

TEST_P(RendererEffect, RandomFramesRepaintedInFull) {
  std::mt19937 random(20240601);
  for (const TerminalSize size : kSizes) {
    for (int round = 0; round < 10; ++round) {
      SCOPED_TRACE(sizeName(size) + " round " + std::to_string(round));
      VtermScreen terminal(size.rows, size.columns, erase());
      dirty(terminal);
      terminal.feed(enterBytes());
      const Frame frame = randomFrame(random);
      terminal.feed(renderFrame(std::nullopt, frame, size, traits()));
      expectShows(terminal, frame, traits());
    }
  }
}

TEST_P(RendererEffect, EachDeltaOnTheLastFrameGivesTheNewFrame) {
  for (const TerminalSize size : kSizes) {
    SCOPED_TRACE(sizeName(size));
    std::mt19937 random(static_cast<unsigned>(77 + size.rows * size.columns));
    VtermScreen terminal(size.rows, size.columns, erase());
    dirty(terminal);
    terminal.feed(enterBytes());
    Renderer renderer(size, traits());
    Frame frame = randomFrame(random);
    frame.cursorRow = 25;  // clipped into a smaller terminal
    frame.cursorColumn = 80;
    terminal.feed(renderer.present(frame));
    expectShows(terminal, frame, traits());
    for (int step = 0; step < 150; ++step) {
      SCOPED_TRACE("step " + std::to_string(step));
      frame = step % 25 == 24 ? randomFrame(random) : changedFrame(frame, random);
      terminal.feed(renderer.present(frame));
      expectShows(terminal, frame, traits());
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// Random pairs of frames, each of random glyphs, attributes and blank runs: whatever the first,
// the bytes to the second make the terminal show the second.
TEST_P(RendererEffect, RandomPairsOfFrames) {
  std::mt19937 random(4242);
  for (const TerminalSize size : kSizes) {
    for (int pair = 0; pair < 40; ++pair) {
      SCOPED_TRACE(sizeName(size) + " pair " + std::to_string(pair));
      const Frame first = randomFrame(random);
      const Frame second = randomFrame(random);
      VtermScreen terminal(size.rows, size.columns, erase());
      terminal.feed(enterBytes());
      terminal.feed(renderFrame(std::nullopt, first, size, traits()));
      terminal.feed(renderFrame(first, second, size, traits()));
      expectShows(terminal, second, traits());
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// The same codes show other glyphs in another code page: a present after a change of page, with
// or without other changes, leaves every cell showing its glyph in the new page.
TEST_P(RendererEffect, AChangeOfCodePageShowsEveryCellInItsNewGlyph) {
  std::mt19937 random(866);
  for (const TerminalSize size : kSizes) {
    SCOPED_TRACE(sizeName(size));
    VtermScreen terminal(size.rows, size.columns, erase());
    terminal.feed(enterBytes());
    Renderer renderer(size, traits());
    Frame frame = randomFrame(random);
    terminal.feed(renderer.present(frame));
    for (int step = 0; step < 2 * static_cast<int>(kCodePages.size()); ++step) {
      frame.page = kCodePages[static_cast<std::size_t>(step + 1) % kCodePages.size()];
      if (step % 2 == 1) frame = changedFrame(frame, random);
      SCOPED_TRACE("page " + std::to_string(pageNumber(frame.page)));
      terminal.feed(renderer.present(frame));
      expectShows(terminal, frame, traits());
      if (::testing::Test::HasFailure()) return;
    }
  }
}

TEST_P(RendererEffect, TheLastColumnOfTheLastRowDoesNotScroll) {
  for (const TerminalSize size : kSizes) {
    SCOPED_TRACE(sizeName(size));
    VtermScreen terminal(size.rows, size.columns, erase());
    terminal.feed(enterBytes());
    Frame last;
    terminal.feed(renderFrame(std::nullopt, last, size, traits()));
    Frame next;
    put(next, 1, 1, "top");
    put(next, 25, 70, "bottom end", 112);
    put(next, 24, 50, std::string(30, 'z'));
    terminal.feed(renderFrame(last, next, size, traits()));
    expectShows(terminal, next, traits());
  }
}

// A program cut short may leave a scroll region set (a progress bar keeping the last row, say):
// line feeds and relative moves would then stop at its margins or scroll it. Entering takes the
// whole screen back.
TEST_P(RendererEffect, AScrollRegionLeftByAnEarlierProgramChangesNothing) {
  std::mt19937 random(31);
  for (const TerminalSize size : kSizes) {
    SCOPED_TRACE(sizeName(size));
    VtermScreen terminal(size.rows, size.columns, erase());
    dirty(terminal);
    terminal.feed("\x1b[3;" + std::to_string(size.rows - 1) + "r");  // rows 3 to the last but one
    terminal.feed(enterBytes());
    Renderer renderer(size, traits());
    Frame frame = randomFrame(random);
    terminal.feed(renderer.present(frame));
    expectShows(terminal, frame, traits());
    for (int step = 0; step < 30; ++step) {
      frame = changedFrame(frame, random);
      terminal.feed(renderer.present(frame));
      expectShows(terminal, frame, traits());
      if (::testing::Test::HasFailure()) return;
    }
  }
}

TEST_P(RendererEffect, EscapeSequencesInTheModelShowAsGlyphsAndMoveNothing) {
  VtermScreen terminal(kRows, kColumns, erase());
  terminal.feed(enterBytes());
  Frame last;
  put(last, 2, 1, "unchanged row");
  terminal.feed(renderFrame(std::nullopt, last, kFull, traits()));
  Frame next = last;
  put(next, 5, 3, "\x1b[2J\x1b[H");
  put(next, 6, 3, "\x1b]0;title\x07");
  put(next, 7, 3, "\x0d\x0a\x08\x09\x0c\x7f\x9b\x00");
  next.cursorRow = 20;
  next.cursorColumn = 30;
  terminal.feed(renderFrame(last, next, kFull, traits()));
  expectShows(terminal, next, traits());
  EXPECT_EQ(terminal.rowText(2), "unchanged row");
  EXPECT_EQ(terminal.rowText(5), "  ←[2J←[H");
  EXPECT_EQ(terminal.rowText(6), "  ←]0;title•");
  EXPECT_EQ(terminal.rowText(7), "  ♪◙◘○♀⌂¢");
}

TEST_P(RendererEffect, AResizeRepaintsEverything) {
  std::mt19937 random(9);
  VtermScreen terminal(kRows, kColumns, erase());
  terminal.feed(enterBytes());
  Renderer renderer(kFull, traits());
  Frame frame = randomFrame(random);
  terminal.feed(renderer.present(frame));
  for (const TerminalSize size : {TerminalSize{20, 60}, TerminalSize{30, 120}, kFull}) {
    SCOPED_TRACE(sizeName(size));
    terminal.resize(size.rows, size.columns);
    dirty(terminal);  // whatever the terminal made of its content on the resize
    renderer.resize(size);
    EXPECT_FALSE(renderer.lastFrame().has_value());
    frame = changedFrame(frame, random);
    terminal.feed(renderer.present(frame));
    expectShows(terminal, frame, traits());
  }
}

TEST_P(RendererEffect, PresentingTheSameFrameTwiceWritesNothingAndInvalidateRepaints) {
  std::mt19937 random(11);
  Renderer renderer(kFull, traits());
  const Frame frame = randomFrame(random);
  const std::string first = renderer.present(frame);
  EXPECT_EQ(renderer.present(frame), "");
  renderer = Renderer(kFull, traits());  // a renderer that knows nothing of the terminal
  EXPECT_EQ(renderer.present(frame), first);
}

TEST_P(RendererEffect, EnterTurnsAutowrapOffAndLeaveTurnsItBackOn) {
  VtermScreen terminal(kRows, kColumns, erase());
  terminal.feed(enterBytes());
  Frame frame;
  put(frame, 3, 1, "kept");
  frame.cursorRow = 24;
  terminal.feed(renderFrame(std::nullopt, frame, kFull, traits()));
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

TEST_P(RendererEffect, FrameOfTheScreenModel) {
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
  VtermScreen terminal(kRows, kColumns, erase());
  terminal.feed(enterBytes());
  terminal.feed(renderFrame(std::nullopt, frame, kFull, traits()));
  expectShows(terminal, frame, traits());
  EXPECT_EQ(terminal.rowText(1), "bar☺");
  EXPECT_TRUE(terminal.blink(1, 4));
  // An attribute the program does not use for its screens keeps its PC colours where there are
  // colours, and shows its background as reverse video where there are none.
  EXPECT_EQ(terminal.foreground(1, 4), traits().colour ? 7 : -1);
  EXPECT_EQ(terminal.background(1, 4), traits().colour ? 4 : -1);  // PC blue
  EXPECT_EQ(terminal.reverse(1, 4), !traits().colour);
}

// The end on a terminal of fewer rows than the model: the terminal has scrolled the rows below
// its last one into view, each cell of them in the look the model gives it (across the row where
// that is not the default colours, as on the rows above), and stands on a fresh row in its own
// colours; on a terminal as large as the model, or one row short with the last row blank, the
// screen stays as the last present left it, the cursor below any row at or under it that holds
// something (the terminal scrolling once where that is its last row).
TEST_P(RendererEffect, TheEndShowsTheRowsBelowInTheirLooks) {
  Frame muse;
  put(muse, 1, 1, std::string(kColumns, ' '), kBarColours);
  put(muse, 1, 3, "the bar", kBarColours);
  for (int row = 3; row <= 22; ++row) {
    if (row != 21) put(muse, row, 1, "line " + std::string(static_cast<std::size_t>(row), '-'));
  }
  put(muse, 23, 1, "an error line", 0x17);  // PC white on blue in either mode
  put(muse, 23, 14, "!", 0x87);             // blinking
  muse.cursorRow = 24;
  Frame lastRow = muse;
  put(lastRow, 25, 1, "row 25");
  Frame cursorRow = muse;
  put(cursorRow, 24, 1, "row 24");
  constexpr TerminalSize kEndSizes[] = {{20, 80}, {20, 60}, {20, 100}, {24, 80}, {25, 80}};
  for (const Frame* frame : {&muse, &lastRow, &cursorRow}) {
    const int lastHolding = frame == &muse ? 23 : frame == &lastRow ? 25 : 24;
    for (const TerminalSize size : kEndSizes) {
      SCOPED_TRACE(sizeName(size) + " up to row " + std::to_string(lastHolding));
      VtermScreen terminal(size.rows, size.columns, erase());
      dirty(terminal);
      terminal.feed(enterBytes());
      Renderer renderer(size, traits());
      terminal.feed(renderer.present(*frame));
      terminal.feed(renderer.closing());
      EXPECT_TRUE(terminal.cursorVisible());
      const int scrolled = lastHolding >= size.rows ? lastHolding - size.rows + 1 : 0;
      if (scrolled == 0) {
        Frame shown = *frame;
        shown.cursorVisible = true;
        if (lastHolding >= shown.cursorRow) shown.cursorRow = lastHolding + 1;
        expectShows(terminal, shown, traits());
        continue;
      }
      int mismatches = 0;
      for (int row = 1; row <= size.rows; ++row) {
        const int modelRow = row + scrolled;
        for (int column = 1; column <= size.columns; ++column) {
          Cell cell{kBlank, kNormalAttribute};
          Look look;  // the fresh row and the cells right of the model: the terminal's own
          if (row < size.rows && column <= kColumns) {
            cell = frame->cells[indexOf(modelRow, column)];
            look = lookOf(cell.attribute, traits());
          }
          if (!cellShows(terminal, row, column, glyphOf(frame->page, cell.code), look) &&
              ++mismatches < 5) {
            ADD_FAILURE() << "terminal cell " << row << "," << column << " for model row "
                          << modelRow << ": \"" << terminal.text(row, column) << "\" fg "
                          << terminal.foreground(row, column) << " bg "
                          << terminal.background(row, column) << ", wanted fg " << look.foreground
                          << " bg " << look.background;
          }
        }
      }
      EXPECT_EQ(mismatches, 0);
      EXPECT_EQ(terminal.cursorRow(), size.rows);
      EXPECT_EQ(terminal.cursorColumn(), 1);
    }
  }
}

// The emulation of a terminal without back-colour erase is what the tests above lean on: an
// erase there leaves the default background, which expectShows would report.
TEST(EmulatedTerminal, EraseColourFollowsTheTerminalsKind) {
  for (const EraseColour erase : {EraseColour::Background, EraseColour::Default}) {
    VtermScreen terminal(5, 20, erase);
    terminal.feed("\x1b[0;37;44m\x1b[2J\x1b[2;1Hab\x1b[K\x1b[3;5H\x1b[3X\x1b[4;1Hc");
    const int erased = erase == EraseColour::Background ? 4 : -1;  // PC blue, or the default
    EXPECT_EQ(terminal.background(1, 10), erased);                 // by ED
    EXPECT_EQ(terminal.background(2, 10), erased);                 // by EL
    EXPECT_EQ(terminal.background(3, 6), erased);                  // by ECH
    EXPECT_EQ(terminal.background(2, 1), 4);  // written cells keep the pen's background
    EXPECT_EQ(terminal.background(4, 1), 4);  // and the pen keeps it after an erase
    terminal.feed("\x1b[5;1H\nd");            // a line feed at the bottom scrolls a row in
    EXPECT_EQ(terminal.rowText(3), "c");
    EXPECT_EQ(terminal.background(5, 10), erased);
    EXPECT_EQ(terminal.background(5, 1), 4);
  }
}

}  // namespace
}  // namespace ridizudi
