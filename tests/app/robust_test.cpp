// Malformed data and pointer files: every run ends with status 0 and the place is kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <new>

#include "app/driver.h"
#include "support/failing_file_system.h"

#include "app_fixture.h"

namespace ridizudi::testing {
namespace {

// Every byte but CR, LF and the end mark, NUL included.
std::string binaryLine() {
  std::string bytes;
  for (int code = 0; code < 256; ++code) {
    if (code != '\r' && code != '\n' && code != kEndOfFileMark) bytes += static_cast<char>(code);
  }
  return bytes;
}

struct DataCase {
  const char* what;
  std::string data;
  int row;  // where to look once the run is over
  int column;
  std::string text;  // what stands there

  std::string savedNumber;  // the pointer file's number afterwards
};

TEST(MalformedData, EveryRunEndsAndSavesItsPlace) {
  const std::string megabyteLine(1 << 20, 'x');  // 4113 lines: 4112 of 255 letters and 16 more
  const DataCase cases[] = {
      // Code 12 clears the screen; the refresh still puts the pointer into row 1.
      {"binary bytes in a muse", "^\r\n" + binaryLine() + "\r\n^\r\n", 1, 55, "( 3 )", " 3"},
      {"a line of a megabyte", "^\r\n" + megabyteLine + "\r\n^\r\n\x1a", 21, 1,
       std::string(16, 'x') + " ", " 4115"},
      {"lone CR line ends", "head\r^\rmuse\r^\r", 4, 1, "muse ", " 4"},
      {"bytes after the end mark", dosText({"^", "one", "^"}) + "^\r\ntwo\r\n^\r\n", 4, 1, "one ",
       " 3"},
      {"NUL bytes inside lines", std::string("^\r\no\0n\0e\r\n^\0\r\n", 14), 4, 1, "one ", " 3"},
      {"a caret line longer than a record", std::string(300, '^') + "\r\n^\r\nm\r\n^\r\n", 4, 1,
       "m ", " 5"},
  };
  for (const DataCase& c : cases) {
    SCOPED_TRACE(c.what);
    AppRuns runs;
    runs.writeData(c.data);
    runs.writePointer("1");
    EXPECT_EQ(runs.run(), 0);
    EXPECT_EQ(rowText(runs.screen(), c.row).substr(c.column - 1, c.text.size()), c.text);
    EXPECT_EQ(runs.pointerFile(), pointerFileBytes(c.savedNumber));
  }
}

TEST(MalformedData, FilesWithoutACaretLineStopWithMissingInitialCaret) {
  const std::string cases[] = {
      // LF alone does not end a line of a PC file: more CR LF pairs than LFs alone in its first
      // 64 KiB make it one (a file of LF ends is read as its writer meant, as the data-file form
      // tests show).
      "x\r\n^\nmuse\r\n^\nmore\r\n",
      std::string(100000, '\0'),
      binaryLine() + binaryLine(),
      std::string(3 << 20, 'y'),
      "\x1a^\r\n",
  };
  for (const std::string& data : cases) {
    SCOPED_TRACE(data.substr(0, 8));
    AppRuns runs;
    runs.writeData(data);
    runs.writePointer("2");
    EXPECT_EQ(runs.run(), 0);
    EXPECT_EQ(runs.row(23), "ERROR # 62 :  2420  occurred!  Missing initial ^.");
    EXPECT_EQ(runs.pointerFile(), "2");
  }
}

struct PointerCase {
  const char* what;
  std::string pointerFile;
  std::string findingForm;
  std::string savedNumber;  // empty: the run stops and leaves the file as it was
  std::string errorLine;
};

constexpr std::size_t kPointerWindow = std::size_t{64} * 1024;

TEST(MalformedPointer, ReadsAsANumberOrStopsWithoutTouchingTheFile) {
  // Lines: 1 caret, 2 one, 3 caret, 4 two, 5 caret.
  const PointerCase cases[] = {
      {"binary bytes", "\x01\x02junk\xff", "( 0 )", " 3", ""},
      {"NUL bytes only", std::string(128, '\0'), "( 0 )", " 3", ""},
      {"blank first line", "\r\n3\r\n", "( 0 )", " 3", ""},
      {"a lone LF", "\n", "( 0 )", " 3", ""},
      {"hexadecimal minus one", "&HFFFF", "(-1 )", " 3", ""},
      {"tiny fraction", "1E-30", "( 1E-30 )", " 3", ""},
      {"names the first caret", "3", "( 3 )", " 5", ""},
      {"typed by hand with LF line ends", "3\n\n", "( 3 )", " 5", ""},
      {"a tab before the number", "\t3\r\n", "( 3 )", " 5", ""},
      {"plus sign and exponent", "+0.3E1", "( 3 )", " 5", ""},
      {"blanks up to the record's end", "   ", "( 0 )", " 3", ""},
      {"rounds half away from zero", "-0.5", "(-.5 )", " 3", ""},
      // The pointer form does not fit after column 70: the number goes on in row 2.
      {"long fraction", "-1.234567E-20", "(\n-1.234567E-20 )", " 3", ""},
      {"blanks then the end mark", "   \x1a", "", "", "ERROR # 62 :  1410  occurred!"},
      {"a record of blanks", std::string(128, ' '), "", "", "ERROR # 62 :  1410  occurred!"},
      {"hexadecimal beyond 16 bits", "&H10000", "", "", "ERROR # 6 :  1410  occurred!"},
      {"255 digits", std::string(1 << 20, '9'), "", "", "ERROR # 6 :  1410  occurred!"},
      {"huge", "1E30", "", "", "ERROR # 6 :  1430  occurred!"},
      {"hugely negative", "-1E30", "", "", "ERROR # 6 :  1430  occurred!"},
      // A pointer file is one record: only its first 64 KiB are read, so a huge file is no stall
      // and what lies past them is never looked at.
      {"NULs, then a number past the start", std::string(kPointerWindow, '\0') + "3", "( 0 )", " 3",
       ""},
      {"the number at the start of a huge file", "3\r\n" + std::string(kPointerWindow, 'x') + "5",
       "( 3 )", " 5", ""},
      {"blanks, then a number past the start", std::string(kPointerWindow, ' ') + "3", "", "",
       "ERROR # 62 :  1410  occurred!"},
  };
  for (const PointerCase& c : cases) {
    SCOPED_TRACE(c.what);
    AppRuns runs;
    runs.writeData(dosText({"^", "one", "^", "two", "^"}));
    runs.writePointer(c.pointerFile);
    EXPECT_EQ(runs.run(), 0);
    if (c.savedNumber.empty()) {
      EXPECT_EQ(runs.row(23), c.errorLine);
      EXPECT_EQ(runs.pointerFile(), c.pointerFile);
      EXPECT_TRUE(runs.findingScreens.empty());
    } else {
      ASSERT_EQ(runs.findingScreens.size(), 1u);
      EXPECT_EQ(runs.findingScreens[0].substr(69), c.findingForm + "\n");
      EXPECT_EQ(runs.pointerFile(), pointerFileBytes(c.savedNumber));
    }
  }
}

// 10 GB of NULs, sparse: one read of the pointer file serves, and a second one would fail.
TEST(MalformedPointer, ATenGigabyteFileOfNulsIsReadInOneGo) {
  AppRuns runs;
  runs.writeData(dosText({"^", "one", "^", "two", "^"}));
  runs.writePointer("");
  std::filesystem::resize_file(runs.dir.pathOf(kPointerName), std::uintmax_t{10} << 30);
  FailingFileSystem fs({{FileCall::Pread, kPointerName, EIO, 2}});
  runs.fs = &fs;
  EXPECT_EQ(runs.run(), 0);
  ASSERT_EQ(runs.findingScreens.size(), 1u);
  EXPECT_EQ(runs.findingScreens[0].substr(69), "( 0 )\n");
  EXPECT_EQ(runs.pointerFile(), pointerFileBytes(" 3"));
}

// Memory that runs out is the catalogue's code 7 at the step that was running, on the error line,
// and the run says it failed; it is never taken for a run that did its work.
TEST(OutOfMemory, ARunThatRanOutShowsCodeSevenAndFails) {
  struct MemoryCase {
    const char* what;
    Fault fault;
    std::string errorLine;
  };
  const MemoryCase cases[] = {
      {"testing the pointer file's end",
       {FileCall::Pread, kPointerName, kNoMemory},
       "ERROR # 7 :  1400  occurred!"},
      // Any failure of a header read is the missing caret's.
      {"reading the header",
       {FileCall::Pread, kDataName, kNoMemory},
       "ERROR # 7 :  2420  occurred!  Missing initial ^."},
  };
  for (const MemoryCase& c : cases) {
    SCOPED_TRACE(c.what);
    AppRuns runs;
    runs.writeData(dosText({"^", "one", "^", "two", "^"}));
    runs.writePointer(pointerFileBytes(" 3"));
    FailingFileSystem fs({c.fault});
    runs.fs = &fs;
    EXPECT_EQ(runs.run(), kOutOfMemoryStatus);
    EXPECT_EQ(runs.row(23), c.errorLine);
    EXPECT_EQ(runs.pointerFile(), pointerFileBytes(" 3"));
  }
}

// When memory runs out at every turn, the run stops trying after the error line and its fatal
// message, and leaves telling it to its caller.
TEST(OutOfMemory, MemoryThatNeverComesBackLeavesTheRun) {
  AppRuns runs;
  runs.writeData(dosText({"^", "one", "^"}));
  runs.prepare = [](FakeConsole& fake) {
    fake.console.present = [](const TextScreen&) { throw std::bad_alloc(); };
  };
  EXPECT_THROW(runs.run(), std::bad_alloc);
}

TEST(MalformedPointer, PointerFileThatIsADirectoryIsReported) {
  AppRuns runs;
  runs.writeData(dosText({"^", "one", "^"}));
  std::filesystem::create_directory(runs.dir.pathOf(kPointerName));
  EXPECT_EQ(runs.run(), 0);
  // It cannot be opened for reading, so it is created anew, which fails.
  EXPECT_EQ(runs.row(23), "ERROR # 67 :  1490  occurred!");
  EXPECT_TRUE(std::filesystem::is_directory(runs.dir.pathOf(kPointerName)));
}

}  // namespace
}  // namespace ridizudi::testing
