// ridizudi-check on small data files: each file gives exactly the findings the program's reading
// of it calls for, each at its line.
#include "check/datafile_check.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "check/check_program.h"
#include "cli/programs.h"
#include "support/failing_file_system.h"
#include "support/temp_dir.h"

namespace ridizudi::check {
namespace {

using ridizudi::testing::TempDir;
using namespace std::string_literals;

// Every line ends with CR LF; the 0x1A follows unless left out.
std::string dos(std::initializer_list<std::string_view> lines, bool endMark = true) {
  std::string bytes;
  for (std::string_view line : lines) bytes.append(line).append("\r\n");
  if (endMark) bytes += '\x1a';
  return bytes;
}

struct Expected {
  std::int64_t line;     // 0 for the file as a whole
  std::string fragment;  // a piece of the finding's text
};

// A character as a remark names it: its code point, and its name where the build had Unicode's
// names.
std::string named(char32_t cp, const std::string& name) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "U+%04X", static_cast<unsigned>(cp));
#ifdef RIDIZUDI_CHARACTER_NAMES
  return std::string(digits) + " " + name;
#else
  static_cast<void>(name);
  return digits;
#endif
}

struct Case {
  std::string name;
  std::string bytes;
  std::vector<Expected> findings;
};

CheckResult checkBytes(const std::string& bytes,
                       std::int64_t largestPointer = static_cast<std::int64_t>(kLargestPointer)) {
  TempDir dir;
  dir.write("RIDIZUDI.TXT", bytes);
  return checkDataFile(dir.pathOf("RIDIZUDI.TXT"), "RIDIZUDI.TXT", largestPointer);
}

std::vector<Remark> findingsOf(const CheckResult& result) {
  std::vector<Remark> findings;
  for (const Remark& remark : result.remarks) {
    if (remark.finding) findings.push_back(remark);
  }
  return findings;
}

void expectFindings(const Case& c,
                    std::int64_t largestPointer = static_cast<std::int64_t>(kLargestPointer)) {
  SCOPED_TRACE(c.name);
  const CheckResult result = checkBytes(c.bytes, largestPointer);
  ASSERT_TRUE(result.readable) << result.failure;
  const std::vector<Remark> findings = findingsOf(result);
  const std::string report = reportText(result, "RIDIZUDI.TXT");
  ASSERT_EQ(findings.size(), c.findings.size()) << report;
  for (std::size_t i = 0; i < findings.size(); ++i) {
    EXPECT_EQ(findings[i].line, c.findings[i].line) << report;
    EXPECT_NE(findings[i].text.find(c.findings[i].fragment), std::string::npos)
        << "expected \"" << c.findings[i].fragment << "\" in: " << findings[i].text;
  }
  EXPECT_EQ(exitStatus(result), c.findings.empty() ? 0 : 1);
}

// Each NUL of a line of NULs counts, in a file written on Linux too, and past the bytes the
// trail reads at once.
TEST(CheckLineEnds, NulsInAFileWrittenOnLinux) {
  for (const std::size_t count : {1, 2, 70000}) {
    const std::string run(count, '\0');
    expectFindings({"NULs",
                    "^\ncaf\xc3\xa9\n" + run + "\n^\n",
                    {{3, "holds NUL bytes (" + std::to_string(count) + " in the file"}}});
  }
}

TEST(CheckLineEnds, EachArrangementOfCrAndLf) {
  const std::vector<Case> cases = {
      {"CR LF throughout", dos({"^", "one", "^"}), {}},
      // As a Linux editor writes it: read with LF ends.
      {"LF only", "^Thd0 Hi\n^\none\n^\n", {}},
      {"one bare LF among CR LF",
       "^\r\none\ntwo\r\n^\r\n\x1a",
       {{2, "the program joins the lines on either side"}}},
      {"a lone CR", "^\r\none\rtwo\r\n^\r\n\x1a", {{2, "CR alone (1 such line end in the file"}}},
      {"LF CR inside a line", "^\r\none\n\rtwo\r\n^\r\n\x1a", {{2, "LF alone"}}},
  };
  for (const Case& c : cases) expectFindings(c);
}

// The command the lone-CR finding gives, run on the file, leaves nothing to find: a CR inside a
// line, two in a row, and a file of CRs alone.
TEST(CheckLineEnds, TheFixForLoneCrsMendsTheFile) {
  const std::string faults[] = {"^\r\none\rtwo\r\n^\r\n\x1a", "^\r\none\r\rtwo\r\n^\r\n\x1a",
                                "^\rone\r^\r\x1a"};
  for (const std::string& bytes : faults) {
    SCOPED_TRACE(bytes);
    TempDir dir;
    dir.write("RIDIZUDI.TXT", bytes);
    const CheckResult before = checkDataFile(dir.pathOf("RIDIZUDI.TXT"), "RIDIZUDI.TXT");
    const std::vector<Remark> findings = findingsOf(before);
    ASSERT_EQ(findings.size(), 1u) << reportText(before, "RIDIZUDI.TXT");
    const std::string& text = findings[0].text;
    const std::string command = text.substr(text.rfind("CR LF: ") + 7);
    ASSERT_EQ(std::system(("cd '" + dir.path + "' && " + command).c_str()), 0) << command;
    const CheckResult after = checkDataFile(dir.pathOf("RIDIZUDI.TXT"), "RIDIZUDI.TXT");
    EXPECT_TRUE(findingsOf(after).empty()) << command << "\n" << reportText(after, "RIDIZUDI.TXT");
    EXPECT_EQ(after.muses, before.muses);
  }
}

TEST(CheckEndByte, MissingOrEarlyEndByte) {
  const std::string early = dos({"^", "one", "^"}) + dos({"two", "^"}, false);
  const std::string comment(115, 'c');
  const std::string whole128 = dos({comment, "^", "one", "^"}, false);  // exactly one record
  ASSERT_EQ(whole128.size(), 128u);
  const std::vector<Case> cases = {
      {"no 0x1A, size not a multiple of 128",
       dos({"^", "one", "^"}, false),
       {{4,
         "{ cat RIDIZUDI.TXT && printf '\\032'; } > RIDIZUDI.TXT.new && mv RIDIZUDI.TXT.new "
         "RIDIZUDI.TXT"}}},
      {"no 0x1A, exactly one record", whole128, {}},
      {"no 0x1A after a last line without a line end", "^\r\none\r\n^", {}},
      {"0x1A before more muses", early, {{3, "(nano shows it as ^Z), before the end of the file"}}},
      {"0x1A before more muses, written on Linux",
       "^\none\n^\n\x1a\ntwo\n^\n",
       {{3, "the 7 bytes after it are never read; remove it: perl"}}},
      {"only NUL bytes after the 0x1A", dos({"^", "one", "^"}) + std::string(20, '\0'), {}},
      {"a second 0x1A after the first", dos({"^", "one", "^"}) + "\x1a", {}},
      // As sed leaves a file that ends in 0x1A: a CR after it, or a line end.
      {"only a CR after the 0x1A", dos({"^", "one", "^"}) + "\r", {}},
      {"only CR LF after the 0x1A", dos({"^", "one", "^"}) + std::string("\r\n\0", 3), {}},
      {"a CR and text after the 0x1A",
       dos({"^", "one", "^"}) + "\rtwo",
       {{3, "the 4 bytes after it are never read"}}},
  };
  for (const Case& c : cases) expectFindings(c);
}

TEST(CheckHeader, NearMissesThatAreComments) {
  expectFindings({"near misses",
                  dos({"A comment.", "^Thd0Hello", "^Bhd1 ", "^Cnt0", "^Beep ", "^tHd2 x", "^BEEp",
                       "^cNT3", "^Thdx text", "^", "one", "^"}),
                  {{2, "no blank after the digit"},
                   {3, "no text after the blank"},
                   {4, "a count of 0 is ignored"},
                   {5, "blanks around it"},
                   {6, "read only as Thd, THD or thd"},
                   {7, "only ^BEEP, ^Beep and ^beep"},
                   {8, "read only as Cnt, CNT or cnt"},
                   {9, "a digit 0 to 9 must follow"}}});
}

TEST(CheckHeader, DirectivesAreNotedAndAreNoFindings) {
  const CheckResult result =
      checkBytes(dos({"^Thd0 Hi", "^Bhd5 sig", "^Cnt2", "^Cnt3 more", "^beep", "^", "a", "^"}));
  EXPECT_TRUE(findingsOf(result).empty());
  const std::string report = reportText(result, "F");
  EXPECT_NE(report.find("F:1: note: top line 0 is \"Hi\", shown above the muses\n"),
            std::string::npos)
      << report;
  EXPECT_NE(
      report.find("F:2: note: bottom line 5 is \"sig\", shown where a muse has the line ^Bhd5"),
      std::string::npos)
      << report;
  EXPECT_NE(report.find("F:4: note: 3 muses each run (in place of line 3)"), std::string::npos)
      << report;
  EXPECT_NE(report.find("F:5: note: beep at the end of each run"), std::string::npos) << report;
  EXPECT_NE(report.find("F:6: note: the header ends here"), std::string::npos) << report;
}

TEST(CheckHeader, FiveCharacterTextDirectiveStopsEveryRun) {
  const std::vector<Case> cases = {
      {"top", dos({"^Thd1", "^", "one", "^"}), {{1, "\"ERROR # 5 :  2640  occurred!\""}}},
      {"bottom",
       dos({"c", "^Bhd2", "^Thd4", "^", "one", "^"}),
       {{2, "\"ERROR # 5 :  2700  occurred!\""}, {3, "\"ERROR # 5 :  2640  occurred!\""}}},
  };
  for (const Case& c : cases) expectFindings(c);
  const CheckResult result = checkBytes(dos({"^Thd1", "^", "one", "^"}));
  EXPECT_EQ(result.headerEnd, 2);
  EXPECT_EQ(result.muses, 1);
}

TEST(CheckCaretLines, BlanksAroundACaret) {
  // The program drops NULs unseen: a line of a PC file is told by its text, however many bytes.
  const std::string withNuls = " ^" + std::string(300, '\0');
  const std::vector<Case> cases = {
      {"in the muses", dos({"^", "one", " ^", "two", "^"}), {{3, "run together as one"}}},
      {"among NULs",
       dos({"^", "one", withNuls, "two", "^"}),
       {{3, "run together as one"}, {3, "holds NUL bytes (300"}}},
      {"a trailing blank", dos({"^", "one", "^ ", "two", "^"}), {{3, "run together"}}},
      {"in the header", dos({"^\t", "^", "one", "^"}), {{1, "the header does not end here"}}},
      // Code 255, the PC character set's no-break space.
      {"a PC no-break space",
       dos({"^", "one", "^\xff", "two", "^"}),
       {{3,
         "a caret with U+00A0 NO-BREAK SPACE (code 255 of the PC character set) around it is "
         "no caret line"}}},
      {"a PC no-break space in the header",
       dos({"\xff^", "^", "one", "^"}),
       {{1,
         "U+00A0 NO-BREAK SPACE (code 255 of the PC character set) around it is no caret "
         "line, because of its blanks, so the header does not end here"}}},
      {"a no-break space written in UTF-8",
       "^\none\n\xc2\xa0^\ntwo\n^\n",
       {{3, "a caret with U+00A0 NO-BREAK SPACE around it is no caret line"}}},
      {"Unicode spaces, each named once",
       "^\none\n\xe2\x80\x89\xe2\x80\x83 ^\xe2\x80\x89\ntwo\n^\n",
       {{3, "a caret with U+2009 THIN SPACE, U+2003 EM SPACE around it"}}},
      {"a tab, a caret and a no-break space in UTF-8",
       "^\none\n\t^\xc2\xa0\ntwo\n^\n",
       {{3, "a caret with U+00A0 NO-BREAK SPACE around it"}}},
      {"a caret and a no-break space in UTF-8",
       "^\none\n^\xc2\xa0\ntwo\n^\n",
       {{3, "a caret with U+00A0 NO-BREAK SPACE around it"}}},
      {"two carets are text", dos({"^", "one", "^ ^", "^"}), {}},
      {"a caret and a letter are text", "^\none\n^\xc3\xa9\n^\n", {}},
  };
  for (const Case& c : cases) expectFindings(c);
}

// A file in a form of its writer's ends where its bytes end: nano's Enter after the last caret
// line, and a fortune collection's last fortune without its %, leave nothing to find. A PC file
// keeps every line.
TEST(CheckMuses, TheEndOfAFileWrittenOnLinux) {
  const std::vector<Case> cases = {
      {"an Enter after the last caret line", "^\none\n^\n\n", {}},
      {"two of them", "^\ncaf\xc3\xa9\n^\n\n\n", {}},
      {"a fortune collection", "one\n%\ntwo\n%\n", {}},
      {"its last fortune without a %", "one\n%\ntwo\n", {}},
      {"an empty fortune", "one\n%\n%\ntwo\n%\n", {{4, "a muse of nothing but empty lines"}}},
      {"a PC file", "^\r\none\r\n^\r\n\r\n\x1a", {{4, "starts a muse that no caret line"}}},
  };
  for (const Case& c : cases) expectFindings(c);
  const CheckResult fortune = checkBytes("one\n%\ntwo\n");
  EXPECT_EQ(fortune.muses, 2);
  EXPECT_NE(reportText(fortune, "F")
                .find("F:1: note: the header ends here, at the line ^ a "
                      "fortune collection is read as starting with"),
            std::string::npos)
      << reportText(fortune, "F");
}

// Two caret lines with nothing but empty lines between them close an empty muse. Lines after the
// last caret line are no muse of that kind.
TEST(CheckCaretLines, AnEmptyMuseIsAFinding) {
  const std::vector<Case> cases = {
      {"right after the header", dos({"^", "^", "one", "^"}), {{2, "a muse of nothing but"}}},
      {"empty lines between", dos({"^", "one", "^", "", "", "^"}), {{6, "nothing but empty"}}},
      {"two in a row",
       dos({"^", "one", "^", "^", "", "^"}),
       {{4, "nothing but empty"}, {6, "nothing but empty"}}},
      {"a blank line is text", dos({"^", " ", "^"}), {}},
      {"a muse after empty lines", dos({"^", "", "one", "^"}), {}},
  };
  for (const Case& c : cases) expectFindings(c);
}

TEST(CheckMuseLines, InlineLinesAndLongLines) {
  const std::string line80(80, 'x');
  const std::string line100(100, 'y');
  const std::string line300(300, 'z');
  const std::vector<Case> cases = {
      {"prefix without a digit",
       dos({"^", "one", "^Thd", "^"}),
       {{3, "\"ERROR # 5 :  3240  occurred!\""}}},
      {"lower case prefix", dos({"^", "^bhd", "^"}), {{2, "ERROR # 5 :  3240"}}},
      {"a header text never set",
       dos({"^", "one", "^Bhd7", "^"}),
       {{3, "bottom line 7, which no header directive sets"}}},
      {"a header text that is set", dos({"^thd7 x", "^", "one", "^THD7", "^"}), {}},
      {"five characters, no digit", dos({"^", "^Thdx", "^"}), {}},
      {"79 characters", dos({"^", std::string(79, 'x'), "^"}), {}},
      {"80 characters", dos({"^", line80, "^"}), {{2, "an empty row follows it"}}},
      {"100 characters", dos({"^", line100, "^"}), {{2, "has 100 characters"}}},
      {"300 characters", dos({"^", line300, "^"}), {{2, "has 255 characters or more"}}},
      {"400 characters: the rest is no second finding",
       dos({"^", std::string(400, 'v'), "^"}),
       {{2, "has 255 characters or more"}}},
      // Cut at its end: the line end alone is the next line.
      {"255 characters", dos({"^", std::string(255, 'w'), "^"}), {{2, "even its line end alone"}}},
      {"254 characters", dos({"^", std::string(254, 'w'), "^"}), {{2, "has 254 characters"}}},
  };
  for (const Case& c : cases) expectFindings(c);
  EXPECT_EQ(checkBytes(dos({"^", line300, "^"})).lines, 4);  // the long line counts as two
  EXPECT_EQ(checkBytes(dos({"^", std::string(255, 'w'), "^"})).lines, 4);  // so does 255 and CR LF
}

TEST(CheckBytes, NulUtf8AndByteOrderMark) {
  const std::vector<Case> cases = {
      {"NUL bytes",
       std::string("^\r\no\0ne\0\r\n^\r\n\x1a", 14),
       {{2, "NUL bytes (2 in the file"}}},
      // A PC letter (0x82) makes it a PC file: its UTF-8 letters show as two signs each.
      {"UTF-8 letters in a PC file",
       dos({"^Thd0 caf\x82 \x8a\x88\x93\x94", "^", "caf\xc3\xa9 \xe2\x80\x94 ok", "na\xc3\xafve",
            "^"}),
       {{3,
         "UTF-8 letters such as \"\xc3\xa9\", shown as \"\xe2\x94\x9c\xe2\x8c\x90\" (3 in the "
         "first 64 KiB, at lines 3 and 4), and more bytes that are no UTF-8 (5, at line 1): the "
         "program reads it as a PC file"}}},
      {"UTF-8 letters in a UTF-8 file", dos({"^", "caf\xc3\xa9 ok", "na\xc3\xafve", "^"}), {}},
      {"code page 437 letters", dos({"^", "caf\x82 \xb0\xb1 \xc9\xcd\xbb", "\xba \xba", "^"}), {}},
      // Box and block signs whose bytes pair into UTF-8 characters that have no code.
      {"box and block signs alone",
       dos({"^", "\xdb\xb2\xdb\xb2 \xc4\xbf \xcd\xbb", "\xc5\xb3", "^"}),
       {}},
      {"box and block signs beside PC letters",
       dos({"^Thd0 caf\x82", "^", "\xdb\xb2\xdb\xb2 \xc4\xbf", "\xc5\xb3", "^"}),
       {}},
      // A byte-order mark makes a file UTF-8 text, whatever follows it.
      {"a byte-order mark before a PC letter",
       "\xef\xbb\xbf" + dos({"^Thd0 x\x82", "^", "one", "^"}),
       {{1, "byte 82 is shown as"}}},
      {"a byte-order mark in a UTF-8 file", "\xef\xbb\xbf" + dos({"^Thd0 x", "^", "one", "^"}), {}},
  };
  for (const Case& c : cases) expectFindings(c);
}

// The file's bytes are read in chunks of 64 KiB beside the reader: faults on either side of a
// chunk's edge are found at their lines.
TEST(CheckBytes, FaultsAtTheEdgeOfARead) {
  constexpr std::size_t kEdge = 64 * 1024;
  constexpr std::size_t kLine = 60;  // 58 letters, CR, LF
  std::string body = "^\r\n";
  while (body.size() < 2 * kEdge) body += std::string(kLine - 2, 'x') + "\r\n";
  body += "^\r\n\x1a";
  const auto lineAt = [](std::size_t offset) {
    return static_cast<std::int64_t>(2 + (offset - 3) / kLine);
  };
  for (std::size_t at : {kEdge - 1, kEdge, kEdge + 1}) {
    std::string nul = body;
    nul[at] = '\0';
    const std::size_t lf = body.find('\n', at);
    std::string loneCr = body;
    loneCr[lf] = 'y';
    // The one muse of the file is taller than the screen, a finding of its own.
    expectFindings({"NUL at " + std::to_string(at),
                    nul,
                    {{2, "takes more rows than the screen"}, {lineAt(at), "NUL bytes (1 in"}}});
    expectFindings(
        {"lone CR after " + std::to_string(at),
         loneCr,
         {{2, "takes more rows than the screen"}, {lineAt(lf - 1), "ends with a CR alone"}}});
  }
}

TEST(CheckMuses, MissingAndUnclosedMuses) {
  const std::vector<Case> cases = {
      {"empty file", "", {{0, "Missing initial ^."}}},
      {"no caret line", dos({"just text"}), {{0, "the header never ends"}}},
      {"header only", dos({"^"}), {{0, "No closing ^."}}},
      {"text after the header, never closed",
       dos({"^", "one"}),
       {{2, "no caret line closes"}, {0, "No closing ^."}}},
      {"last muse not closed",
       dos({"^", "one", "^", "two", "three"}),
       {{4, "starts a muse that no caret line closes"}}},
  };
  for (const Case& c : cases) expectFindings(c);
}

// The pointer a run saves is a caret line's number: a caret line past the limit is saved as the
// header's, so the next run starts at the first muse, and it is no stop; lines after the last
// caret line never become the pointer.
TEST(CheckMuses, CaretLinePastWhatThePointerCanName) {
  const std::string twoMuses = dos({"^", "one", "^", "two", "^"});
  const CheckResult result = checkBytes(twoMuses, 4);
  const std::vector<Remark> findings = findingsOf(result);
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].line, 5);
  EXPECT_NE(findings[0].text.find("past the last line the pointer can name (4): a run that shows "
                                  "the muse it closes saves the header's caret line in its place"),
            std::string::npos)
      << findings[0].text;
  EXPECT_EQ(result.firstStop(), nullptr);
  EXPECT_TRUE(findingsOf(checkBytes(twoMuses, 5)).empty());
  // Five lines, the last caret line at 3: the unclosed muse and the extra empty line of a file
  // without its end byte are all the findings.
  expectFindings({"tail past the limit",
                  dos({"^", "one", "^", "two", "three"}),
                  {{4, "starts a muse that no caret line closes"}}},
                 3);
  expectFindings(
      {"padding line past the limit", dos({"^", "one", "^"}, false), {{4, "printf '\\032'"}}}, 3);
  // With no muse, the header's caret line is what a run saves.
  expectFindings({"header past the limit",
                  dos({"h", "h", "^"}),
                  {{3, "past the last line the pointer can name (2)"}, {0, "No closing ^."}}},
                 2);
}

// A fault on many lines is told at its first ten, then once for the rest, which still count.
TEST(CheckSummary, ManyLinesOfOneKindAreSummedUp) {
  std::string bytes = "^\r\n";
  for (int i = 0; i < 13; ++i) bytes += std::string(90, 'w') + "\r\n^\r\n";  // a muse each
  bytes += "^Bhd\r\n^\r\n\x1a";
  const CheckResult result = checkBytes(bytes);
  const std::vector<Remark> findings = findingsOf(result);
  ASSERT_EQ(findings.size(), 12u) << reportText(result, "F");
  for (std::size_t i = 0; i < 10; ++i)
    EXPECT_EQ(findings[i].line, static_cast<std::int64_t>(2 * i + 2));
  EXPECT_EQ(findings[10].line, 22);
  EXPECT_EQ(findings[10].text,
            "and 3 more muse lines of 80 characters or more, the first of them here (13 in all)");
  EXPECT_EQ(findings[11].line, 28);  // another kind is told on its own
  EXPECT_EQ(result.findings(), 14);
  const std::string report = reportText(result, "F");
  EXPECT_NE(report.find(", 14 muses, 14 findings\n"), std::string::npos) << report;
}

// One line past the first ten is summed up as one.
TEST(CheckSummary, OneLinePastTheFirstTenIsToldAsOne) {
  std::string bytes = "^\r\n";
  for (int i = 0; i < 11; ++i) bytes += std::string(90, 'w') + "\r\n^\r\n";
  bytes += "\x1a";
  const std::vector<Remark> findings = findingsOf(checkBytes(bytes));
  ASSERT_EQ(findings.size(), 11u);
  EXPECT_EQ(findings[10].line, 22);
  EXPECT_EQ(findings[10].text, "and 1 more of these, here (11 in all)");
}

TEST(CheckSummary, FixedFormForScripts) {
  const CheckResult result = checkBytes(dos({"c", "^", "one", "^", "two", "^", " ^"}));
  const std::string report = reportText(result, "X");
  EXPECT_EQ(report.substr(report.rfind("lines ")),
            "lines 7, header ends at line 2, 2 muses, 2 findings\n");
}

TEST(CheckUnreadable, MissingFileAndDirectory) {
  TempDir dir;
  const CheckResult missing = checkDataFile(dir.pathOf("RIDIZUDI.TXT"), "RIDIZUDI.TXT");
  EXPECT_FALSE(missing.readable);
  EXPECT_EQ(exitStatus(missing), 2);
  const CheckResult directory = checkDataFile(dir.path, dir.path);
  EXPECT_FALSE(directory.readable);
  EXPECT_EQ(exitStatus(directory), 2);
  // A named pipe is never opened, so no writer is waited for.
  const std::string pipe = dir.pathOf("RIDIZUDI.TXT");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const CheckResult fifo = checkDataFile(pipe, "RIDIZUDI.TXT");
  EXPECT_FALSE(fifo.readable);
  EXPECT_EQ(exitStatus(fifo), 2);
}

}  // namespace
}  // namespace ridizudi::check

namespace ridizudi::check {
namespace {

// Every finding is told in one pass, also those after a line that stops every run; the report
// marks the one a run meets first.
TEST(CheckOnePass, EveryStopIsToldAndTheFirstIsMarked) {
  struct StopCase {
    std::string name;
    std::string bytes;
    std::int64_t stops;     // findings that stop a run
    std::string firstStop;  // the report's line of the first
  };
  const std::vector<StopCase> cases = {
      {"two header stops and a muse stop", dos({"^Bhd1", "^Thd2", "^", "^Thd", "^"}), 3,
       "F:1: first stop: is a bottom line"},
      {"a muse stop before the header's end is missing", dos({"^Thd", "text"}), 1,
       "F: first stop: no line is exactly ^"},
      {"a header stop before the missing end", dos({"comment", "^thd4"}), 2,
       "F:2: first stop: is a top line"},
      {"no stop", dos({"^", "one", "^"}), 0, ""},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CheckResult result = checkBytes(c.bytes);
    std::int64_t stops = 0;
    for (const Remark& remark : result.remarks) stops += remark.stop != Stop::None ? 1 : 0;
    EXPECT_EQ(stops, c.stops);
    const std::string report = "\n" + reportText(result, "F");
    if (c.firstStop.empty()) {
      EXPECT_EQ(report.find("first stop"), std::string::npos) << report;
    } else {
      EXPECT_NE(report.find("\n" + c.firstStop), std::string::npos) << report;
      EXPECT_EQ(report.find("first stop"), report.rfind("first stop")) << report;  // once
    }
  }
}

TEST(CheckSummary, OneMuseAndOneFindingInTheSingular) {
  const struct {
    std::string bytes;
    std::string summary;
  } cases[] = {
      {dos({"^", "one", "^"}), "lines 3, header ends at line 1, 1 muse, 0 findings\n"},
      {dos({"^", "one", " ^", "^"}), "lines 4, header ends at line 1, 1 muse, 1 finding\n"},
      {dos({"^", "^Thd", "^", "^Bhd", "^"}),
       "lines 5, header ends at line 1, 2 muses, 2 findings\n"},
  };
  for (const auto& c : cases) {
    const std::string report = reportText(checkBytes(c.bytes), "F");
    EXPECT_EQ(report.substr(report.rfind("lines ")), c.summary) << report;
  }
}

// Letters of latin-1 are noted, not found: a PC file's own letters and UTF-8 are not.
TEST(CheckLetters, Latin1LettersAreANote) {
  const struct {
    std::string name;
    std::string text;
    std::string word;  // the word the note shows, as the program shows it; empty for no note
  } cases[] = {
      {"latin-1",
       "sch\xf6ne Gr\xfc\xdf"
       "e, \xe9t\xe9 \xe0 Caf\xe9s",
       "\"sch\xc3\xb7ne\""},
      {"two letters are not enough",
       "sch\xf6ne Gr\xfc\xdf"
       "e",
       ""},
      {"a PC file's letters",
       "sch\x94ne Gr\x81\xe1"
       "e, \xe9t\xe9 \x85 Caf\x82s",
       ""},
      {"box signs between blanks", "\xc9\xcd\xbb \xc8\xcd\xbc \xba\xba", ""},
      {"UTF-8",
       "sch\xc3\xb6ne Gr\xc3\xbc\xc3\x9f"
       "e, \xc3\xa9t\xc3\xa9",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CheckResult result = checkBytes(dos({"^", c.text, "^"}));
    const std::string report = reportText(result, "F");
    const bool noted = report.find("latin-1") != std::string::npos;
    EXPECT_EQ(noted, !c.word.empty()) << report;
    if (noted) {
      EXPECT_NE(report.find("such as " + c.word), std::string::npos) << report;
      EXPECT_EQ(exitStatus(result), 0) << report;  // a note only
    }
  }
}

// Lines that end in LF alone were written on Linux: bytes there that are no UTF-8 are letters of
// another character set, a finding with the conversion; UTF-8 letters outweighed by such bytes
// are a finding that names the lines of both. Box and block signs alone stay PC signs.
TEST(CheckLetters, EightBitLettersInAFileWrittenOnLinux) {
  const std::vector<Case> cases = {
      {"latin-1",
       "^\nsch\xf6ne\nGr\xfc\xdf"
       "e\n^\n",
       {
           {2, "(3 in the first 64 KiB, at lines 2 and 3), in lines that end in LF alone"},
       }},
      {"windows-1252 with curly quotes",
       "^\n\x93Hi\x94, don\x92t\n^\n",
       {{2,
         "(with its curly quotes at 0x91-0x97): the program reads it as a PC file and shows "
         "other signs for them; write the file in UTF-8 (a Cyrillic or Central European file "
         "needs -f KOI8-R, -f CP1251 or -f ISO-8859-2 in place of -f CP1252): iconv -f CP1252 "
         "-t UTF-8 RIDIZUDI.TXT > RIDIZUDI.TXT.new"}}},
      {"KOI8-R",
       "^\n\xf0\xd2\xc9\xd7\xc5\xd4 \xcd\xc9\xd2\n^\n",
       {{2, "in place of -f LATIN1): iconv -f LATIN1 -t UTF-8"}}},
      {"box signs alone", "^\n\xc9\xcd\xbb\n\xc8\xcd\xbc\n^\n", {}},
      {"UTF-8 letters outweighed",
       "^\ncaf\xc3\xa9\nsch\xf6n \xe9t\xe9\n^\n",
       {{2,
         "holds UTF-8 letters such as \"\xc3\xa9\", shown as \"\xe2\x94\x9c\xe2\x8c\x90\" (1 in "
         "the first 64 KiB, at line 2), and more bytes that are no UTF-8 (3, at line 3): the "
         "program reads it as a PC file, and shows each UTF-8 letter as two or three signs; "
         "write the letters at the lines of the bytes that are no UTF-8 again"}}},
  };
  for (const Case& c : cases) expectFindings(c);
}

// The form note says what in the first 64 KiB told the form.
TEST(CheckForms, TheFormNoteSaysWhy) {
  const struct {
    std::string bytes;
    std::string note;
  } cases[] = {
      {"^\none\r\n^\n",
       "read as written on Linux: LF line ends (from its first 64 KiB: 2 LF alone against 1 CR "
       "LF)"},
      {"^\r\ncaf\xc3\xa9 \xe2\x80\x94 \xe9\r\n^\r\n",
       "read as written on Linux: UTF-8 text, code page 437: 1 of its 1 letter has a code there "
       "(from its first 64 KiB: 2 characters of UTF-8 against 1 byte that is none)"},
      {"\xef\xbb\xbf^\none\n^\n",
       "read as written on Linux: LF line ends, UTF-8 text, code page 437 (from its first 64 KiB: "
       "3 LF alone against 0 CR LF; a byte-order mark)"},
      // The page the letters choose, and how many of them have a code there; signs do not count.
      {"^\n\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82, "
       "\xc2\xab\xd0\xbc\xd0\xb8\xd1\x80\xc2\xbb\n^\n",
       "read as written on Linux: LF line ends, UTF-8 text, code page 866: 9 of its 9 letters "
       "have a code there (from its first 64 KiB: 3 LF alone against 0 CR LF; 11 characters of "
       "UTF-8 against 0 bytes that are none)"},
      {"^\nGr\xc3\xbc\xc3\x9f"
       "e \xe2\x80\x9e\xc3\xa0 la carte\xe2\x80\x9c \xc5\x91\n^\n",
       "read as written on Linux: LF line ends, UTF-8 text, code page 437: 3 of its 4 letters "
       "have a code there (from its first 64 KiB: 3 LF alone against 0 CR LF; 5 characters of "
       "UTF-8 against 0 bytes that are none)"},
      {"one\n%\ntwo\n%\n",
       "read as written on Linux: LF line ends, a fortune collection, each % line closing a "
       "fortune (from its first 64 KiB: 4 LF alone against 0 CR LF; 2 lines that are only % and "
       "none only ^)"},
      {dos({"^", "\xc9\xcd\xbb", "^"}),
       "read as a PC file: CR LF line ends, letters of the PC character set, code page 437 (from "
       "its first 64 KiB: its pairs of high bytes that are UTF-8 make no letters: box and block "
       "signs)"},
      {dos({"^", "one", "^"}),
       "read as a PC file: CR LF line ends, letters of the PC character set, code page 437"},
  };
  for (const auto& c : cases) {
    const std::string report = reportText(checkBytes(c.bytes), "F");
    EXPECT_EQ(report.substr(0, report.find('\n')), "F: note: " + c.note) << report;
  }
  // A page the user names is the run's, whatever the letters would choose.
  TempDir dir;
  dir.write("RIDIZUDI.TXT", "^\n\xd0\x9f\xd1\x80\xd0\xb8\n^\n");
  const std::string named = reportText(
      checkDataFile(dir.pathOf("RIDIZUDI.TXT"), "F", static_cast<std::int64_t>(kLargestPointer),
                    realFileSystem(), CodePage::k850),
      "F");
  EXPECT_EQ(named.substr(0, named.find(" (")),
            "F: note: read as written on Linux: LF line ends, UTF-8 text, code page 850, as "
            "--code-page names it")
      << named;
}

// A fix never writes over the file it reads: it writes a new file beside it and puts it in place
// only when that has worked, naming both.
TEST(CheckFixes, EveryFixWritesANewFileAndReplacesOnlyOnSuccess) {
  for (const KindText& kind : kKinds) {
    const std::string_view fix = kind.fix;
    if (fix.find("{file}") == std::string_view::npos) continue;
    SCOPED_TRACE(std::string(fix));
    if (fix.find("mv {file} {asked}") != std::string_view::npos) continue;  // a rename
    EXPECT_NE(fix.find("> {new} && mv {new} {file}"), std::string_view::npos);
    EXPECT_EQ(fix.find("> {file}"), std::string_view::npos);
    EXPECT_EQ(fix.find(">> {file}"), std::string_view::npos);
    EXPECT_EQ(fix.find(" -i "), std::string_view::npos);
  }
}

// Comment lines past the start of a file that its form is told by.
std::string longHeader() {
  std::string header;
  while (header.size() < 70'000) header += "comment\r\n";
  return header;
}

// Each fix, run on the file it was given for, leaves its finding behind, and a failing one leaves
// the file as it was.
TEST(CheckFixes, EachFixMendsItsFile) {
  const struct {
    std::string name;
    std::string bytes;
  } cases[] = {
      {"a bare LF", "^\r\none\ntwo\r\n^\r\n\x1a"},
      {"NUL bytes", std::string("^\r\no\0ne\r\n^\r\n\x1a", 12)},
      {"no end byte", "^\r\none\r\n^\r\n"},
      {"a lone CR", "^\r\none\rtwo\r\n^\r\n\x1a"},
      {"UTF-8 letters past the start", longHeader() + "^\r\ncaf\xc3\xa9\r\n^\r\n"},
      // As nano leaves a file with new muses after the ^Z it shows.
      {"an end byte before new muses", "^\r\none\r\n^\r\n\x1a\r\ntwo\r\n^\r\n"},
      {"an end byte in a line", "^\r\none\x1a and\r\n^\r\ntwo\r\n^\r\n\x1a"},
      {"an end byte before new muses, written on Linux", "^\none\n^\n\x1a\x00\ntwo\n^\n"s},
      {"UTF-16", "\xff\xfe^\0\r\0\n\0o\0n\0e\0\r\0\n\0^\0\r\0\n\0"s},
      {"UTF-16, big end first", "\xfe\xff\0^\0\n\0o\0n\0e\0\n\0^\0\n"s},
      {"latin-1 written on Linux",
       "^\nsch\xf6ne Gr\xfc\xdf"
       "e\n^\n"},
      {"windows-1252 written on Linux", "^\n\x93Hi\x94, don\x92t\n^\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("my notes.txt", c.bytes);
    const std::string path = dir.pathOf("my notes.txt");
    const CheckResult before = checkDataFile(path, "my notes.txt");
    const std::vector<Remark> findings = findingsOf(before);
    ASSERT_FALSE(findings.empty());
    const std::string& text = findings[0].text;
    const std::string command = text.substr(text.rfind(": ") + 2);
    ASSERT_EQ(std::system(("cd '" + dir.path + "' && " + command).c_str()), 0) << command;
    const CheckResult after = checkDataFile(path, "my notes.txt");
    for (const Remark& remark : after.remarks) {
      EXPECT_NE(remark.text, text) << command << "\n" << reportText(after, "F");
    }
    EXPECT_GE(after.muses, 1) << command;
  }
}

// Each tool of each fix failing in turn, as one that cannot read or write would: the file stays
// as it was.
TEST(CheckFixes, AFixWithAFailingStepLeavesTheFileAsItWas) {
  const std::string_view tools[] = {"cat", "printf", "sed", "perl", "tr", "tail", "iconv"};
  const std::string bytes = "^\r\none\ntwo\r\n^\r\n";
  for (const KindText& kind : kKinds) {
    const std::string_view fix = kind.fix;
    if (fix.find("{new}") == std::string_view::npos) continue;
    std::string command(fix.substr(fix.find(": ") + 2));
    for (const auto& [name, word] :
         {std::pair{"{new}", "RIDIZUDI.TXT.new"}, std::pair{"{file}", "RIDIZUDI.TXT"}}) {
      for (auto at = command.find(name); at != std::string::npos; at = command.find(name))
        command.replace(at, std::string_view(name).size(), word);
    }
    for (std::string_view tool : tools) {
      if (command.find(std::string(tool) + ' ') == std::string::npos) continue;
      SCOPED_TRACE(command + " with " + std::string(tool) + " failing");
      TempDir dir;
      dir.write("RIDIZUDI.TXT", bytes);
      const std::string failing = std::string(tool) + "() { return 1; }; ";
      std::system(("cd '" + dir.path + "' && " + failing + command).c_str());
      EXPECT_EQ(dir.read("RIDIZUDI.TXT"), bytes);
    }
  }
}

// A file in UTF-16, as Windows PowerShell 5 writes it, is told once, with the conversion that
// mends it, not by its NULs, line ends and lines; what a run meets first still marks it.
TEST(CheckFiles, AUtf16FileIsOneFinding) {
  const struct {
    std::string name;
    std::string bytes;
    std::string lead;
  } cases[] = {
      {"little end first",
       "\xff\xfe"s + "^\0T\0h\0d\0000\0 \0C\0a\0f\0\xe9\0\r\0\n\0"
                     "^\0\r\0\n\0o\0n\0e\0\r\0\n\0^\0\r\0\n\0"s,
       "starts with the bytes FF FE, the UTF-16 byte-order mark"},
      {"big end first", "\xfe\xff"s + "\0^\0\n\0o\0n\0e\0\n\0^\0\n"s,
       "starts with the bytes FE FF, the UTF-16 byte-order mark"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("RIDIZUDI.TXT", c.bytes);
    const CheckResult before = checkDataFile(dir.pathOf("RIDIZUDI.TXT"), "RIDIZUDI.TXT");
    const std::string report = reportText(before, "RIDIZUDI.TXT");
    const std::vector<Remark> findings = findingsOf(before);
    ASSERT_EQ(findings.size(), 1u) << report;
    EXPECT_EQ(findings[0].line, 1);
    EXPECT_TRUE(findings[0].text.starts_with(c.lead)) << report;
    // Where a run stops on such a file, this is the finding it stops on.
    const Remark* stop = before.firstStop();
    EXPECT_TRUE(stop == nullptr || stop->text == findings[0].text) << report;
    const std::string& fix = findings[0].text;
    const std::string command = fix.substr(fix.rfind(": ") + 2);
    EXPECT_EQ(command,
              "iconv -f UTF-16 -t UTF-8 RIDIZUDI.TXT > RIDIZUDI.TXT.new && mv RIDIZUDI.TXT.new "
              "RIDIZUDI.TXT");
    ASSERT_EQ(std::system(("cd '" + dir.path + "' && " + command).c_str()), 0) << command;
    const CheckResult after = checkDataFile(dir.pathOf("RIDIZUDI.TXT"), "RIDIZUDI.TXT");
    EXPECT_TRUE(findingsOf(after).empty()) << reportText(after, "RIDIZUDI.TXT");
    EXPECT_EQ(after.muses, 1);
  }
}

TEST(CheckFiles, AnEmptyFileIsAFindingOfItsOwn) {
  const std::vector<Remark> empty = findingsOf(checkBytes(""));
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_NE(empty[0].text.find("is empty (0 bytes)"), std::string::npos);
  const std::vector<Remark> endByteOnly = findingsOf(checkBytes(dos({})));  // one byte: no caret
  ASSERT_EQ(endByteOnly.size(), 1u);
  EXPECT_EQ(endByteOnly[0].text.find("is empty"), std::string::npos);
}

// A file called RIDIZUDI.TXT in other letters is read in the missing one's place, its name a
// finding; the report names the file read.
TEST(CheckFiles, TheDataFileNameInOtherLetters) {
  for (const std::string name : {"ridizudi.txt", "Ridizudi.Txt", "RIDIZUDI.txt"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    dir.write(name, dos({"^", "one", "^"}));
    const CheckResult result = checkDataFile(dir.pathOf("RIDIZUDI.TXT"), "RIDIZUDI.TXT");
    ASSERT_TRUE(result.readable);
    EXPECT_EQ(result.readName, name);
    const std::vector<Remark> findings = findingsOf(result);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_NE(findings[0].text.find("mv " + name + " RIDIZUDI.TXT"), std::string::npos)
        << findings[0].text;
    EXPECT_EQ(result.muses, 1);
  }
  TempDir dir;
  dir.write("notes.txt", dos({"^", "one", "^"}));  // another name is no stand-in
  EXPECT_FALSE(checkDataFile(dir.pathOf("RIDIZUDI.TXT"), "RIDIZUDI.TXT").readable);
  // Named itself, it is the same finding, until RIDIZUDI.TXT stands beside it.
  dir.write("ridizudi.txt", dos({"^", "one", "^"}));
  const auto findingsFor = [&] {
    return findingsOf(checkDataFile(dir.pathOf("ridizudi.txt"), "ridizudi.txt")).size();
  };
  EXPECT_EQ(findingsFor(), 1u);
  dir.write("RIDIZUDI.TXT", dos({"^", "one", "^"}));
  EXPECT_EQ(findingsFor(), 0u);
}

}  // namespace
}  // namespace ridizudi::check

namespace ridizudi::check {
namespace {

// A quoted text reads as the program shows it: each byte from 127 up as its PC glyph, in UTF-8,
// and each code below 32 that takes a cell as its picture; only the codes the screen acts on are
// written out.
TEST(CheckLetters, QuotesShowTheGlyphsTheProgramShows) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"Caf\x82", "\"Caf\xc3\xa9\""},
      {"\xc9\xcd\xbb \xb0\xb1\xb2",
       "\"\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97 \xe2\x96\x91\xe2\x96\x92\xe2\x96\x93\""},
      {"\x7f \xff|", "\"\xe2\x8c\x82 \xc2\xa0|\""},
      {"tab\tesc\x1b", "\"tab\\x09esc\xe2\x86\x90\""},
      {"\x0f \x01\x02\x08\x0b\x1e\x1f",
       "\"\xe2\x98\xbc \xe2\x98\xba\xe2\x98\xbb\xe2\x97\x98\xe2\x99\x82"
       "\xe2\x96\xb2\xe2\x96\xbc\""},
      {"a\ab\f\x1c\x1dz", "\"a\\x07b\\x0C\\x1C\\x1Dz\""},
  };
  for (const auto& c : cases) {
    const CheckResult result = checkBytes(dos({"^Thd0 " + c.text, "^", "one", "^"}));
    const std::string report = reportText(result, "F");
    EXPECT_NE(report.find("top line 0 is " + c.shown + ","), std::string::npos) << report;
  }
}

}  // namespace
}  // namespace ridizudi::check

namespace ridizudi::check {
namespace {

// A file is read in the form its start shows, which a note names; what became of a character
// the code page lacks is told at its line, a note where it shows in a plain form or without its
// marks, a finding where it is lost.
TEST(CheckForms, TheFormAndWhatBecameOfEachCharacter) {
  struct FormCase {
    std::string name;
    std::string bytes;
    std::string form;                                         // the note's text
    std::vector<std::pair<std::int64_t, std::string>> notes;  // a note's line and a piece of it
    std::vector<Expected> findings;
  };
  // A header of comments longer than the start the form is told by, then a bare LF.
  std::string lateLf = longHeader();
  const auto lateLine = static_cast<std::int64_t>(lateLf.size() / 9 + 4);
  lateLf += "^\r\none\r\n^\r\ntwo\nthree\r\n^\r\n\x1a";
  std::string thirtyAcutes;
  for (int i = 0; i < 30; ++i) thirtyAcutes += "\xcc\x81";
  // The muse after a first line and the same header.
  const auto utf8Muse = static_cast<std::int64_t>(longHeader().size() / 9 + 3);
  const std::vector<FormCase> cases = {
      {"Linux, ASCII", "^\none\n^\n", "LF line ends", {}, {}},
      {"Linux, UTF-8",
       "^Thd0 Caf\xc3\xa9\n^\n\xe2\x80\x9cHi\xe2\x80\x9d \xe2\x80\x94 \xe2\x86\x92 "
       "\xc7\x92\n^\n",
       "LF line ends, UTF-8 text",
       {{3, "\"\xe2\x80\x9c\" is shown as \"\"\""},
        {3, "\"\xe2\x80\x9d\" is shown as \"\"\""},
        {3, "\"\xe2\x80\x94\" is shown as \"-\""},
        {3, "\"\xe2\x86\x92\" is shown as \"->\""},
        {3, "\"\xc7\x92\" is shown as \"o\": code page 437 lacks the letter"}},
       {}},
      {"emoji that stand for pictures, shown as the screen shows them",
       "^\nCaf\xc3\xa9\n\xf0\x9f\x99\x82 \xe2\x9d\xa4\xef\xb8\x8f \xc5\x93\n^\n",
       "LF line ends, UTF-8 text",
       {{3, "\"\xf0\x9f\x99\x82\" is shown as \"\xe2\x98\xba\""},
        {3, "\"\xe2\x9d\xa4\xef\xb8\x8f\" is shown as \"\xe2\x99\xa5\""},
        {3, "\"\xc5\x93\" is shown as \"oe\""}},
       {}},
      {"a character the code page has nothing like",
       "^\r\nCaf\xc3\xa9\r\n\xe2\x98\x83 snow\r\n^\r\n",
       "UTF-8 text",
       {},
       {{3, named(0x2603, "SNOWMAN") + " is shown as \"?\""}}},
      {"signs of codes the program acts on",
       "^\r\nCaf\xc3\xa9\r\n\xe2\x99\xaa \xe2\x97\x99 \xe2\x88\x9f\r\n^\r\n",
       "UTF-8 text",
       {},
       {{3, named(0x266A, "EIGHTH NOTE") +
                " is shown as \"?\" (the sign of code 13 of the PC character set, which the "
                "program takes as a line end): the program shows no sign"},
        {3, named(0x25D9, "INVERSE WHITE CIRCLE") + " is shown as \"?\" (the sign of code 10"},
        {3, named(0x221F, "RIGHT ANGLE") +
                " is shown as \"?\" (the sign of code 28 of the PC character set, which the "
                "program takes as a move of the cursor)"}}},
      {"a byte that is no UTF-8, past the start",
       "Caf\xc3\xa9 notes\r\n" + longHeader() + "^\r\n\xe9t\xe9 \xe2\x80\x93 ok\r\n^\r\n",
       "UTF-8 text",
       {{utf8Muse, "\"\xe2\x80\x93\" is shown as \"-\""}},
       // Once for the line, though the byte is there twice.
       {{utf8Muse, "byte E9 is shown as \"\xce\x98\": the byte is no UTF-8"}}},
      // Fewer stray bytes than UTF-8 letters in a small file: read as UTF-8, each stray byte a
      // finding at its line.
      {"a byte that is no UTF-8 in a small file",
       "^\r\nCaf\xc3\xa9 na\xc3\xafve\r\n\xe9t\xe9\r\n^\r\n",
       "UTF-8 text",
       {},
       {{3, "byte E9 is shown as \"\xce\x98\": the byte is no UTF-8"}}},
      // Told in the page the letters chose: 866 lacks the guillemets 437 has.
      {"signs the page of the file's letters lacks",
       "^\n\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 "
       "\xc2\xab\xd0\xbc\xd0\xb8\xd1\x80\xc2\xbb\n^\n",
       "LF line ends, UTF-8 text, code page 866",
       {{2, "\"\xc2\xab\" is shown as \"\"\": code page 866 lacks it, and this is its plain form"}},
       {}},
      {"a letter with more marks than a character holds",
       "^\r\nCaf\xc3\xa9\r\ne" + thirtyAcutes + "\xcc\x81\r\n^\r\n",
       "UTF-8 text",
       {{3, "a character has more than 31 code points: the program ends it at 31"},
        {3, "\"e" + thirtyAcutes + "\" is shown as \"e\": code page 437 lacks the letter"}},
       {{3, named(0x301, "COMBINING ACUTE ACCENT") + " is shown as \"?\""}}},
      {"a line cut at its 255th character, the rest of it and the line after",
       "^\nCaf\xc3\xa9\n" + std::string(254, 'a') +
           "\xe2\x80\x94"
           "b\xe2\x80\x94\n\xe2\x86\x92\n^\n",
       "LF line ends, UTF-8 text",
       {{3, "\"\xe2\x80\x94\" is shown as \"-\""},
        {4, "\"\xe2\x80\x94\" is shown as \"-\""},
        {5, "\"\xe2\x86\x92\" is shown as \"->\""}},
       {{3, "has 255 characters or more"}}},
      {"a line after a lone CR",
       "^\r\nCaf\xc3\xa9\r\n\xe2\x80\x94\r\xe2\x86\x92\r\n^\r\n",
       "UTF-8 text",
       {{3, "\"\xe2\x80\x94\" is shown as \"-\""}, {4, "\"\xe2\x86\x92\" is shown as \"->\""}},
       {{3, "ends with a CR alone"}}},
      {"a PC file", dos({"^", "caf\x82 \xc9\xcd\xbb", "^"}), "a PC file", {}, {}},
      {"box signs alone stay PC signs",
       dos({"^", "\xc9\xcd\xbb", "\xc8\xcd\xbc", "^"}),
       "a PC file",
       {},
       {}},
      {"LF ends past the start of a PC file",
       lateLf,
       "a PC file",
       {},
       {{lateLine, "holds a line end of LF alone"}}},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CheckResult result = checkBytes(c.bytes);
    const std::string report = reportText(result, "F");
    EXPECT_NE(report.find("F: note: read as " +
                          std::string(c.form == "a PC file" ? "" : "written on Linux: ") + c.form),
              std::string::npos)
        << report;
    for (const auto& [line, piece] : c.notes) {
      EXPECT_NE(report.find("F:" + std::to_string(line) + ": note: " + piece), std::string::npos)
          << piece << "\n"
          << report;
    }
    const std::vector<Remark> findings = findingsOf(result);
    ASSERT_EQ(findings.size(), c.findings.size()) << report;
    for (std::size_t i = 0; i < findings.size(); ++i) {
      EXPECT_EQ(findings[i].line, c.findings[i].line) << report;
      EXPECT_NE(findings[i].text.find(c.findings[i].fragment), std::string::npos) << report;
    }
  }
}

// Characters that show as nothing (a zero-width space, a soft hyphen, marks and isolates of
// writing direction, a joiner that joins nothing) lose no text: the checker tells nothing of
// them, where a character shown as "?" is a finding.
TEST(CheckForms, CharactersThatShowAsNothingAreNoRemark) {
  const CheckResult result = checkBytes(
      "^\nCaf\xc3\xa9\n"
      "zero\xe2\x80\x8bwidth soft\xc2\xadhyphen \xe2\x80\x8fleft\xe2\x81\xa7x\xe2\x81\xa9 "
      "a\xe2\x80\x8d\n^\n");
  const std::string report = reportText(result, "F");
  EXPECT_EQ(report.find("F:3:"), std::string::npos) << report;
  EXPECT_TRUE(findingsOf(result).empty()) << report;
}

}  // namespace
}  // namespace ridizudi::check

namespace ridizudi::check {
namespace {

// A character is told once a line, however often it stands there, and again on another line.
TEST(CheckForms, EachCharacterOnceALine) {
  const std::string seedling = "\xf0\x9f\x8c\xb1";
  const CheckResult result =
      checkBytes("^\n" + seedling + " and " + seedling +
                 " \xe2\x80\x9cx\xe2\x80\x9d \xe2\x80\x9cy\xe2\x80\x9d\n" + seedling + "\n^\n");
  const std::string report = reportText(result, "F");
  const std::string lost = named(0x1F331, "SEEDLING") + " is shown as \"?\"";
  EXPECT_EQ(result.findings(), 2) << report;
  for (const std::string& told : {"F:2: " + lost, "F:2: note: \"\xe2\x80\x9c\""s,
                                  "F:2: note: \"\xe2\x80\x9d\""s, "F:3: " + lost}) {
    const std::size_t at = report.find(told);
    EXPECT_NE(at, std::string::npos) << told << "\n" << report;
    EXPECT_EQ(report.find(told, at + 1), std::string::npos) << told << "\n" << report;
  }
  // Bare, the character would show as whatever the terminal makes of it.
  EXPECT_EQ(report.find("\"" + seedling + "\""), std::string::npos) << report;
}

// Memory that runs out is trouble the checker tells, with the status for it, not a crash.
TEST(CheckTrouble, MemoryThatRunsOutIsToldWithStatusTwo) {
  TempDir dir;
  dir.write("RIDIZUDI.TXT", "^\r\none\r\n^\r\n");
  testing::FailingFileSystem fs({{testing::FileCall::Pread, "RIDIZUDI.TXT", testing::kNoMemory}});
  // Standard error, where the line is written without memory of its own, gathered in a file.
  const int savedErrors = ::dup(STDERR_FILENO);
  const int errors = ::open(dir.pathOf("errors").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(errors, 0);
  ::dup2(errors, STDERR_FILENO);
  ::close(errors);
  const int status = checkAndReport(dir.pathOf("RIDIZUDI.TXT"), fs);
  ::dup2(savedErrors, STDERR_FILENO);
  ::close(savedErrors);
  EXPECT_EQ(status, cli::kCheckTroubleStatus);
  EXPECT_EQ(dir.read("errors"),
            "ridizudi-check: " + dir.pathOf("RIDIZUDI.TXT") + ": out of memory\n");
}

}  // namespace
}  // namespace ridizudi::check
