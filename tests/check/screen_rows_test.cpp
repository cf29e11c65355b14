// The runs found with lines stepped by the cursor are the runs found with every line drawn.
#include "check/screen_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace ridizudi::check {
namespace {

constexpr char kCaret[] = "^";

struct Muses {
  std::string name;
  RunState header;
  std::vector<std::string> lines;  // after the header; kCaret closes a muse
};

std::vector<std::pair<std::int64_t, int>> runsFound(const Muses& muses,
                                                    ScreenRows::Drawing drawing) {
  ScreenRows rows(muses.header, drawing);
  std::int64_t number = 1;
  for (const std::string& line : muses.lines) {
    if (line == kCaret) {
      rows.caretLine(++number);
    } else {
      rows.museLine(++number, line, onlyTakesCells(line));
    }
  }
  rows.fileEnded();
  std::vector<std::pair<std::int64_t, int>> found;
  for (const TallRun& run : rows.tallRuns()) found.emplace_back(run.firstLine, run.muses);
  return found;
}

// Header texts start with the line feed the header reader puts before them.
RunState header(std::vector<std::string> top, std::vector<std::string> bottom, int count = 1) {
  RunState state;
  for (std::size_t k = 0; k < top.size(); ++k) state.TopLines[k] = "\n" + top[k];
  for (std::size_t k = 0; k < bottom.size(); ++k) state.BottomLines[k] = "\n" + bottom[k];
  state.ShowCount = toSingle(count);
  return state;
}

// `count` lines of `length` characters, then a caret line.
std::vector<std::string> muse(int count, std::size_t length, char fill = 'a') {
  std::vector<std::string> lines(static_cast<std::size_t>(count), std::string(length, fill));
  lines.emplace_back(kCaret);
  return lines;
}

std::vector<std::string> joined(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> lines;
  for (auto& part : parts) lines.insert(lines.end(), part.begin(), part.end());
  return lines;
}

// Muses around the screen's height, with lines that wrap at and around whole rows, and lines
// the display acts on: control codes, directives, cursor moves up to the bar.
std::vector<Muses> edgeCases() {
  const std::string up(90, '\x1d');  // cursor left, up past the bar's row
  std::vector<Muses> cases;
  for (int count : {1, 2, 3}) {
    const RunState plain = header({}, {}, count);
    const RunState framed = header({"top", "", "three"}, {"bottom", "two"}, count);
    for (std::size_t length : {0, 1, 5, 79, 80, 81, 159, 160, 161, 255}) {
      std::vector<std::vector<std::string>> parts;
      for (int lines = 1; lines <= 24; lines += 1) parts.push_back(muse(lines, length % 81));
      parts.push_back(muse(9, length));
      parts.push_back(muse(12, length));
      cases.push_back({"lines of " + std::to_string(length), plain, joined(parts)});
      cases.push_back({"framed lines of " + std::to_string(length), framed, joined(parts)});
    }
    const std::vector<std::string> acted = {"tab\there",
                                            "cr\rin the line",
                                            "lf\nin the line",
                                            "\x0c"
                                            "form feed",
                                            "bell\x07",
                                            "left\x1d\x1d",
                                            "right\x1c",
                                            "^Thd1",
                                            "^Thd2",
                                            "^Bhd0",
                                            "^Thd",
                                            "^thd0",
                                            "^Bhd2",
                                            up,
                                            up + "x",
                                            "\x1dx",
                                            std::string(79, 'b') + "\t",
                                            "\xb0\xdb\xff high codes"};
    for (const std::string& odd : acted) {
      std::vector<std::vector<std::string>> parts;
      for (int before = 0; before <= 22; ++before) {
        std::vector<std::string> lines(static_cast<std::size_t>(before), "short line");
        lines.push_back(odd);
        parts.push_back(lines);  // the line last before its caret line
        parts.back().emplace_back(kCaret);
        lines.emplace_back(78, 'c');  // fits in a row only from column 1 or 2
        lines.emplace_back(kCaret);
        parts.push_back(lines);
      }
      cases.push_back({"a line with " + odd, plain, joined(parts)});
      cases.push_back({"framed, a line with " + odd, framed, joined(parts)});
    }
    // Heads whose bar is cleared, or written over, before any muse line.
    const std::string home(2000, '\x1d');  // to row 1, column 1
    for (const std::string& top : {std::string("\x0c"
                                               "cleared"),
                                   up + "over the bar", up, home, "\n" + home}) {
      cases.push_back({"a top line of " + top, header({top}, {"b"}, count),
                       joined({muse(3, 10),
                               muse(21, 10),
                               muse(22, 100),
                               muse(2, 5),
                               {"^Thd0", "x", "^Thd0", std::string(80, 'd'), kCaret}})});
    }
    // Lines no caret line closes, which wrapping runs show after the last muse.
    cases.push_back({"an open end", plain, joined({muse(4, 10), muse(6, 10), {"x", "y", "z"}})});
  }
  return cases;
}

TEST(ScreenRows, SteppedLinesFindTheRunsOfTheFullDrawing) {
  std::size_t tall = 0;  // muses too tall alone
  std::size_t muses = 0;
  for (const Muses& m : edgeCases()) {
    SCOPED_TRACE(m.name);
    const auto found = runsFound(m, ScreenRows::Drawing::Full);
    EXPECT_EQ(runsFound(m, ScreenRows::Drawing::Stepped), found);
    for (const auto& run : found) tall += run.second == 1 ? 1 : 0;
    for (const std::string& line : m.lines) muses += line == kCaret ? 1 : 0;
  }
  // Both kinds are among the cases: muses that scroll and more that do not.
  EXPECT_GT(tall, 500u);
  EXPECT_GT(muses - tall, 500u);
}

// Muses of random lines, most of them plain text of any length, some with codes the screen
// acts on; heads of random texts.
TEST(ScreenRows, SteppedLinesFindTheRunsOfTheFullDrawingOnRandomMuses) {
  std::mt19937 random(20270102);
  const std::string codes = "\x07\x09\x0a\x0c\x0d\x1c\x1d^Tt";
  const auto text = [&](std::size_t longest, int odd) {
    std::string line(random() % (longest + 1), 'x');
    for (char& c : line) {
      if (static_cast<int>(random() % 100) < odd) c = codes[random() % codes.size()];
    }
    return line;
  };
  std::size_t tall = 0;
  for (int file = 0; file < 300; ++file) {
    SCOPED_TRACE(file);
    Muses m{"",
            header({text(30, 5), text(90, 5)}, {text(30, 5)}, static_cast<int>(random() % 3) + 1),
            {}};
    const int odd = static_cast<int>(random() % 4);
    for (int line = 0; line < 400; ++line) {
      m.lines.push_back(random() % 9 == 0 ? std::string(kCaret) : text(170, odd));
    }
    const auto found = runsFound(m, ScreenRows::Drawing::Full);
    EXPECT_EQ(runsFound(m, ScreenRows::Drawing::Stepped), found);
    tall += found.size();
  }
  EXPECT_GT(tall, 300u);
}

}  // namespace
}  // namespace ridizudi::check
