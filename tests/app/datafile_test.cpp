// The header reader: which lines are directives and what each sets.
#include "app/datafile.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/handlers.h"
#include "app/locations.h"
#include "app_fixture.h"

namespace ridizudi::testing {
namespace {

// What one reading of a header left behind. When it succeeds, error and failedAt stay empty and
// the last two fields are filled; when it fails, error, failedAt and handlerAtFailure are filled
// and the last two keep their defaults. The state is there either way.
struct HeaderRead {
  RunState state;
  std::optional<RunError> error;
  std::optional<std::uint16_t> failedAt;  // the step running when the error was raised
  HandlerId handlerAtFailure = kNoHandler;
  HandlerId handlerAfter = kNoHandler;  // the handler active once the header is read
  std::string nextLine;                 // the line after the header, read once the header is done
};

// Runs the reader on a file holding exactly these bytes, in a bench of its own, so nothing set by
// one case can show up in the next. A RunError becomes part of the result; the tests then check it
// like any other value.
HeaderRead readHeaderOf(std::string_view bytes) {
  StepBench bench;
  bench.dir.write(kDataName, bytes);
  FileTable& files = bench.files;
  ErrorTrap& trap = bench.trap;
  HeaderRead result;
  openFile(files, 1, kDataName, FileMode::Input);
  // Set before the reader runs, so that the result shows whether the reader has put this handler
  // back after using its own.
  setHandler(trap, kGeneralHandler);
  try {
    readHeader(headerReaderOf(bench.ctx));
    result.handlerAfter = trap.handler;
    // This read is inside the try, where an error would pass for one of the header's. A file that
    // ends with its caret line therefore leaves nextLine empty.
    if (!atEnd(files, 1)) result.nextLine = readLine(files, 1);
  } catch (RunError& error) {
    result.error = error;
    result.failedAt = trap.location;
    result.handlerAtFailure = trap.handler;
  }
  // Reached after success and failure alike, so the state also shows what the lines before a
  // failing one had set.
  closeAll(files);
  result.state = bench.state;
  return result;
}

std::string withCaret(std::initializer_list<std::string_view> header) {
  std::string bytes;
  for (std::string_view line : header) bytes.append(line).append("\r\n");
  return bytes + dosText({"^", "first muse", "^"});
}

// The defaults describe a header that sets nothing, so a case names only what differs. There is
// one text for both arrays, hence a case expects at most one entry of either to be filled, or the
// same text in both.
struct DirectiveCase {
  std::vector<std::string_view> header;
  int top = -1;  // the TopLines entry expected set, -1 for none
  int bottom = -1;
  std::string text;  // what that entry holds
  int count = 1;
  bool beep = false;
};

class DirectiveForms : public ::testing::TestWithParam<DirectiveCase> {};

TEST_P(DirectiveForms, SetExactlyWhatTheLineAsksFor) {
  const DirectiveCase& c = GetParam();
  std::string bytes;
  for (std::string_view line : c.header) bytes.append(line).append("\r\n");
  HeaderRead read = readHeaderOf(bytes + dosText({"^", "first muse", "^"}));
  ASSERT_FALSE(read.error);
  // Looks at the entries that must stay empty too, so a text stored in the wrong slot or the wrong
  // array fails. With top = 3, entry 3 must hold the text and the others nothing; with -1 no index
  // matches and the whole array must be empty.
  for (int n = 0; n < kHeaderTexts; ++n) {
    EXPECT_EQ(read.state.TopLines[n], n == c.top ? c.text : "") << "TopLines[" << n << "]";
    EXPECT_EQ(read.state.BottomLines[n], n == c.bottom ? c.text : "") << "BottomLines[" << n << "]";
  }
  EXPECT_EQ(read.state.ShowCount, toSingle(c.count));
  EXPECT_EQ(read.state.BeepWanted, c.beep);
  // HeaderEnd is the caret's own line number, and comments count like directives: five header
  // lines give 6.
  EXPECT_EQ(read.state.HeaderEnd, toSingle(static_cast<long>(c.header.size()) + 1));
  EXPECT_EQ(read.nextLine, "first muse");
  EXPECT_EQ(read.handlerAfter, kGeneralHandler);
}

// A stored text starts with a line feed and keeps its blanks: "^Thd1  Hi" has two, the first is
// the separator and the second stays, giving "\n Hi". When a directive is repeated, the last one
// wins. The characters / and : are used because they stand just before 0 and just after 9 in
// ASCII, so they catch a digit test that is off by one at either end.
INSTANTIATE_TEST_SUITE_P(
    HeaderReader, DirectiveForms,
    ::testing::Values(
        // Top and bottom lines: three spellings, a digit, a blank, the text from position 7.
        DirectiveCase{{"^thd0 Good morning"}, 0, -1, "\nGood morning"},
        DirectiveCase{{"^Thd1  Hi"}, 1, -1, "\n Hi"}, DirectiveCase{{"^THD9 x"}, 9, -1, "\nx"},
        DirectiveCase{{"^Bhd5 x"}, -1, 5, "\nx"},
        DirectiveCase{{"^bhd0 a b c "}, -1, 0, "\na b c "},
        DirectiveCase{{"^BHD2 Signed"}, -1, 2, "\nSigned"},
        DirectiveCase{{"^Thd3 first", "^Thd3 second"}, 3, -1, "\nsecond"},
        DirectiveCase{{"^Bhd4 first", "^bhd4 second"}, -1, 4, "\nsecond"},
        DirectiveCase{{"^Thd0   "}, 0, -1, "\n  "},
        // Not directives: other spellings, six characters, no blank at 6, no digit at 5.
        DirectiveCase{{"^tHd1 x", "^THd1 x", "^bHD1 x", "^Thd1 ", "^Thd1x y", "^Thdx y"},
                      -1,
                      -1,
                      "",
                      1,
                      false},
        DirectiveCase{
            {"^Thd/ x", "^Thd: x", "^Xyz1 x", " ^Thd1 x", "Thd1 x", ""}, -1, -1, "", 1, false},
        DirectiveCase{{"^Thd1\tx", "^Bhd2\tx y", "^Thd1xx", "^Bhd", "^Thd", "^T", "^\x7f"},
                      -1,
                      -1,
                      "",
                      1,
                      false},
        // Five characters with no digit at 5 are not taken for a text directive.
        DirectiveCase{{"^Thdx", "^Bhd ", "^thd/", "^BHD:", "^Xyz1", "^Bee5"}, -1, -1, "", 1},
        // Count: a digit from 1 to 9, alone or followed by a blank and more.
        DirectiveCase{{"^Cnt3"}, -1, -1, "", 3}, DirectiveCase{{"^Cnt9 extra"}, -1, -1, "", 9},
        DirectiveCase{{"^CNT4 x"}, -1, -1, "", 4}, DirectiveCase{{"^cnt5"}, -1, -1, "", 5},
        DirectiveCase{{"^Cnt0"}, -1, -1, "", 1},
        DirectiveCase{{"^Cnt0 x", "^Cnt3x", "^Cnt", "^cNt2", "^Cnt3 "}, -1, -1, "", 1},
        DirectiveCase{{"^Cnt2", "^Cnt7 x"}, -1, -1, "", 7},
        DirectiveCase{{"^Cnt5", "^cnt1 x"}, -1, -1, "", 1},
        DirectiveCase{{"^Cnt/", "^Cnt:", "^Cnt: x", "^Cnt1\tx", "^Cnt12"}, -1, -1, "", 1},
        // Beep: the whole line, in three spellings.
        DirectiveCase{{"^BEEP"}, -1, -1, "", 1, true},
        DirectiveCase{{"^Beep"}, -1, -1, "", 1, true},
        DirectiveCase{{"^beep"}, -1, -1, "", 1, true},
        DirectiveCase{{"^BEEP ", "^BEEP now", "^bEEp", "^Beep5 x"}, -1, -1, "", 1, false},
        // Everything together, among comment lines.
        DirectiveCase{{"A comment", "^Beep", "^Cnt2", "^Bhd1 Bye", "more comment"},
                      -1,
                      1,
                      "\nBye",
                      2,
                      true}));

// With no header lines at all the caret itself is still counted, so HeaderEnd is 1 and not 0.
TEST(HeaderReader, FirstLineCaretEndsTheHeaderAtOnce) {
  HeaderRead read = readHeaderOf(dosText({"^", "muse", "^"}));
  ASSERT_FALSE(read.error);
  EXPECT_EQ(read.state.HeaderEnd, toSingle(1));
  EXPECT_EQ(read.nextLine, "muse");
}

TEST(HeaderReader, OnlyTheExactCaretLineEndsTheHeader) {
  HeaderRead read = readHeaderOf(dosText({" ^", "^ ", "^^", "^", "muse"}));
  ASSERT_FALSE(read.error);
  EXPECT_EQ(read.state.HeaderEnd, toSingle(4));
  EXPECT_EQ(read.nextLine, "muse");
}

TEST(HeaderReader, LineOfMoreThan255CharactersCountsAsTwo) {
  // The first 255 characters make the directive; the 45 after them are a line of their own.
  HeaderRead read = readHeaderOf(withCaret({"^Thd1 " + std::string(294, 'x')}));
  ASSERT_FALSE(read.error);
  EXPECT_EQ(read.state.TopLines[1], "\n" + std::string(249, 'x'));
  EXPECT_EQ(read.state.HeaderEnd, toSingle(3));
  EXPECT_EQ(read.nextLine, "first muse");
}

// Past the caret the same spellings are muse text, so the entry stays empty and the count keeps
// its default of 1.
TEST(HeaderReader, DirectivesAfterTheCaretAreNotRead) {
  HeaderRead read = readHeaderOf(dosText({"^", "^Thd0 late", "^Cnt5", "^"}));
  ASSERT_FALSE(read.error);
  EXPECT_EQ(read.state.TopLines[0], "");
  EXPECT_EQ(read.state.ShowCount, toSingle(1));
}

// A right word and digit with nothing after them is an error, whereas one more blank, as in "^Thd1
// ", makes a comment. The location tells which of the two stores failed, and the general handler
// must be active, so that the failure is not taken for a missing caret.
TEST(HeaderReader, FiveCharacterTextDirectivesFailWithCodeFive) {
  struct Case {
    std::string_view line;
    std::uint16_t location;
  };
  for (Case c : {Case{"^Thd1", kStoreTopLine}, Case{"^thd0", kStoreTopLine},
                 Case{"^Bhd2", kStoreBottomLine}, Case{"^BHD9", kStoreBottomLine}}) {
    HeaderRead read = readHeaderOf(withCaret({"comment", c.line}));
    ASSERT_TRUE(read.error) << c.line;
    EXPECT_EQ(read.error->code, 5) << c.line;
    EXPECT_EQ(read.failedAt, c.location) << c.line;
    EXPECT_EQ(read.handlerAtFailure, kGeneralHandler) << c.line;
  }
}

// Three ways to run out of lines: an empty file, an end-of-file mark at once, and lines of which
// none is exactly a caret, "^ " being the near miss. Each must fail with code 62 while the
// reader's own handler is active, not the general one set beforehand.
TEST(HeaderReader, NoCaretLineFailsAtTheReadUnderItsOwnHandler) {
  for (std::string_view bytes : {std::string_view(""), std::string_view("\x1a"),
                                 std::string_view("^Thd0 x\r\n^ \r\nno caret\r\n")}) {
    HeaderRead read = readHeaderOf(bytes);
    ASSERT_TRUE(read.error);
    EXPECT_EQ(read.error->code, 62);
    EXPECT_EQ(read.failedAt, kReadHeaderLine);
    EXPECT_EQ(read.handlerAtFailure, kMissingInitialCaretHandler);
  }
}

// What the reader tells of each line is what it did: ridizudi-check reports from it.
TEST(HeaderReader, TellsEachLineAndItsEffect) {
  // Uses the bench directly, not readHeaderOf, because the two callbacks have to be set on the
  // reader before it runs.
  StepBench bench;
  bench.dir.write(kDataName, withCaret({"comment", "^Thd2 top", "^bhd7 b", "^Cnt4", "^Beep",
                                        "^Thd1 ", "^Cnt0"}));
  openFile(bench.files, 1, kDataName, FileMode::Input);
  std::vector<std::string> read;
  std::vector<std::string> told;
  HeaderReader reader = headerReaderOf(bench.ctx);
  reader.onRead = [&](Single number, const std::string& text) {
    read.push_back(formatNumber(number) + ":" + text);
  };
  // Number, effect and slot are joined into one string, so a single vector comparison checks the
  // order and the number of calls as well as their contents.
  reader.onLine = [&](const HeaderLine& line) {
    told.push_back(formatNumber(line.number) + ":" + std::to_string(static_cast<int>(line.effect)) +
                   "/" + std::to_string(line.slot));
  };
  readHeader(reader);
  // The caret line is reported as well, and nothing after it. The blank before each number comes
  // from formatNumber.
  EXPECT_EQ(read, (std::vector<std::string>{" 1:comment", " 2:^Thd2 top", " 3:^bhd7 b", " 4:^Cnt4",
                                            " 5:^Beep", " 6:^Thd1 ", " 7:^Cnt0", " 8:^"}));
  const auto effect = [](HeaderEffect e) { return std::to_string(static_cast<int>(e)); };
  EXPECT_EQ(told, (std::vector<std::string>{
                      " 1:" + effect(HeaderEffect::Comment) + "/0",
                      " 2:" + effect(HeaderEffect::TopLine) + "/2",
                      " 3:" + effect(HeaderEffect::BottomLine) + "/7",
                      " 4:" + effect(HeaderEffect::Count) + "/4",
                      " 5:" + effect(HeaderEffect::Beep) + "/0",
                      " 6:" + effect(HeaderEffect::Comment) + "/0",
                      " 7:" + effect(HeaderEffect::Comment) + "/0",
                      " 8:" + effect(HeaderEffect::End) + "/0",
                  }));
  EXPECT_EQ(bench.state.HeaderEnd, toSingle(8));
}

}  // namespace
}  // namespace ridizudi::testing
