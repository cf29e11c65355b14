#include "platform/present_plan.h"

#include <gtest/gtest.h>

#include <string>

#include "support/shown_frame.h"
#include "support/vterm_screen.h"

namespace ridizudi {
namespace {

using testing::EraseColour;
using testing::expectShows;
using testing::VtermScreen;

constexpr TerminalTraits kXterm{.backColourErase = true, .eraseChars = true};
constexpr TerminalSize kFull{kRows, kColumns};
constexpr std::string_view kClear = "\x1b[2J";

void put(Frame& frame, int row, std::string_view text, std::uint8_t attribute = kNormalAttribute) {
  int column = 1;
  for (char code : text) {
    frame.cells[static_cast<std::size_t>(row - 1) * kColumns + (column++ - 1)] = {
        static_cast<std::uint8_t>(code), attribute};
  }
}

// The screen shown before each case: a bar, a line of text, the cursor shown on row 24.
Frame shownBefore() {
  Frame frame;
  put(frame, 1, std::string(kColumns, ' '), kBarColours);
  put(frame, 1, " the bar", kBarColours);
  put(frame, 3, "a line of text");
  frame.cursorRow = 24;
  frame.cursorVisible = true;
  return frame;
}

// What the session finds, with a changed screen or not, and what the plan must write for it: the
// enter bytes again, a clear, nothing at all, the rows a small terminal could not show.
TEST(PresentPlan, WhatEachPresentWrites) {
  Frame changed = shownBefore();
  put(changed, 3, "a line of other text");
  put(changed, 22, "row 22 holds something");
  const struct {
    const char* name;
    PresentMarks marks;
    TerminalSize size;
    bool screenChanged;
    bool enters;
    bool clears;
    bool writesNothing;
  } cases[] = {
      {"nothing new", {}, kFull, false, false, false, true},
      {"a changed screen", {.changed = true}, kFull, true, false, false, false},
      {"a resize", {.resized = true}, {20, 60}, false, false, true, false},
      {"a resize and a change",
       {.resized = true, .changed = true},
       {30, 100},
       true,
       false,
       true,
       false},
      {"after a stop", {.resumed = true}, kFull, false, true, true, false},
      {"claimed again", {.claimed = true}, kFull, false, true, true, false},
      {"claimed again, changed",
       {.claimed = true, .changed = true},
       kFull,
       true,
       true,
       true,
       false},
      {"the end, nothing new", {.ending = true}, kFull, false, false, false, false},
      {"the end, changed", {.changed = true, .ending = true}, kFull, true, false, false, false},
      {"the end after a resize",
       {.resized = true, .ending = true},
       {20, 60},
       false,
       false,
       true,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Renderer renderer(kFull, kXterm);
    VtermScreen terminal(kRows, kColumns, EraseColour::Background);
    terminal.feed(enterBytes());
    terminal.feed(renderer.present(shownBefore()));
    if (c.size != kFull) terminal.resize(c.size.rows, c.size.columns);
    const Frame& next = c.screenChanged ? changed : shownBefore();
    const std::string bytes = planPresent(renderer, next, c.marks, c.size);
    EXPECT_EQ(bytes.empty(), c.writesNothing) << bytes;
    EXPECT_EQ(bytes.starts_with(enterBytes()), c.enters) << bytes;
    EXPECT_EQ(bytes.find(kClear) != std::string::npos, c.clears) << bytes;
    EXPECT_EQ(renderer.size(), c.size);
    terminal.feed(bytes);
    ASSERT_TRUE(renderer.lastFrame().has_value());
    EXPECT_EQ(*renderer.lastFrame(), next);
    if (!c.marks.ending) {
      expectShows(terminal, next, kXterm);
      continue;
    }
    // The end gives autowrap back, and on a terminal as large as the screen changes nothing
    // else; on a smaller one the unchanged screen has nothing below to write.
    EXPECT_TRUE(bytes.ends_with("\x1b[?7h")) << bytes;
    if (c.size == kFull) {
      expectShows(terminal, next, kXterm);
    } else {
      EXPECT_EQ(terminal.rowText(c.size.rows - 1), "");  // the unchanged frame has no row 22
      EXPECT_EQ(terminal.cursorRow(), 24 > c.size.rows ? c.size.rows : 24);
    }
  }
}

// The rows below a small terminal's last one: written only when one of them holds something,
// up to the last that does; the cursor then on a fresh row, the prompt's. Otherwise the cursor
// stays unless its row or one below it holds something, and then goes below them.
TEST(PresentPlan, TheEndOnASmallTerminal) {
  const struct {
    const char* name;
    int terminalRows;
    std::vector<std::pair<int, std::string>> rows;  // model rows holding text
    std::vector<std::string> lastRows;              // the terminal's last rows, top first
    int cursorRow;
    int cursorColumn;
  } cases[] = {
      {"25 rows, nothing at or below the cursor: nothing changes",
       25,
       {{23, "row 23"}},
       {"row 23", "", ""},
       24,
       5},
      {"25 rows, row 25 below the cursor", 25, {{25, "row 25"}}, {"row 25", ""}, 25, 1},
      {"24 rows, row 24 under the cursor", 24, {{24, "row 24"}}, {"row 24", ""}, 24, 1},
      {"24 rows, row 25 holds something",
       24,
       {{24, "row 24"}, {25, "row 25"}},
       {"row 24", "row 25", ""},
       24,
       1},
      {"20 rows, rows 21 and 23",
       20,
       {{20, "row 20"}, {21, "row 21"}, {23, "row 23"}},
       {"row 20", "row 21", "", "row 23", ""},
       20,
       1},
      {"20 rows, only blank rows below", 20, {{19, "row 19"}}, {"row 19", ""}, 20, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TerminalSize size{c.terminalRows, kColumns};
    Frame frame;
    for (const auto& [row, text] : c.rows) put(frame, row, text);
    frame.cursorRow = 24;
    frame.cursorColumn = 5;
    for (const bool pcColours : {false, true}) {
      TerminalTraits traits = kXterm;
      traits.pcColours = pcColours;
      Renderer renderer(size, traits);
      VtermScreen terminal(size.rows, size.columns, EraseColour::Background);
      terminal.feed(enterBytes());
      terminal.feed(planPresent(renderer, frame, {.ending = true}, size));
      const int first = c.terminalRows - static_cast<int>(c.lastRows.size()) + 1;
      for (std::size_t i = 0; i < c.lastRows.size(); ++i) {
        EXPECT_EQ(terminal.rowText(first + static_cast<int>(i)), c.lastRows[i]);
      }
      EXPECT_EQ(terminal.cursorRow(), c.cursorRow);
      EXPECT_EQ(terminal.cursorColumn(), c.cursorColumn);
      EXPECT_TRUE(terminal.cursorVisible());
      // The rows scrolled in keep the terminal's own colours.
      const bool wroteBelow = c.cursorColumn == 1;
      if (wroteBelow) {
        EXPECT_EQ(terminal.background(c.terminalRows, 1), -1);
      }
    }
  }
}

}  // namespace
}  // namespace ridizudi
