// Whole runs whose file system fails one call: the error line each failure shows, and what it
// leaves on disk. A failed save leaves the old pointer file whole and no new file beside it; only
// a failure after the new file has taken the name leaves the new pointer in place.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "support/failing_file_system.h"

namespace ridizudi::testing {
namespace {

// Lines: 1 caret, 2 the muse, 3 the caret that closes it, which the save writes.
const std::string kOneMuse = dosText({"^", "one", "^"});
const std::string kOldPointer = pointerFileBytes(" 1");
const std::string kNewPointer = pointerFileBytes(" 3");
const std::vector<std::string> kOnlyTheFiles{std::string(kPointerName), std::string(kDataName)};

// One run through `fs`, from the old pointer file to the save.
void runWithTheOldPointer(AppRuns& runs, FileSystem& fs) {
  runs.fs = &fs;
  runs.writeData(kOneMuse);
  runs.writePointer(kOldPointer);
  EXPECT_EQ(runs.run(), 0);
}

struct SaveFault {
  const char* what;
  std::vector<Fault> faults;
  std::string_view errorLine;
  bool placed = false;  // the new file had taken the name when the failure came
};

void PrintTo(const SaveFault& c, std::ostream* out) {
  *out << c.what;
}

class SaveWithAFault : public ::testing::TestWithParam<SaveFault> {};

TEST_P(SaveWithAFault, ShowsItsErrorLineAndLeavesNoNewFile) {
  const SaveFault& c = GetParam();
  FailingFileSystem fs(c.faults);
  AppRuns runs;
  runWithTheOldPointer(runs, fs);
  EXPECT_EQ(runs.text(),
            rows({"", "", "one"}) + std::string(19, '\n') + std::string(c.errorLine) + "\n");
  EXPECT_EQ(runs.pointerFile(), c.placed ? kNewPointer : kOldPointer);
  EXPECT_EQ(runs.dir.names(), kOnlyTheFiles);
}

const SaveFault kSaveFaults[] = {
    {"create refused", {{FileCall::Open, ".new", EACCES}}, "ERROR # 67 :  1930  occurred!"},
    {"create on a read-only file system",
     {{FileCall::Open, ".new", EROFS}},
     "ERROR # 70 :  1930  occurred!"},
    {"create over the quota", {{FileCall::Open, ".new", EDQUOT}}, "ERROR # 67 :  1930  occurred!"},
    {"write: no room", {{FileCall::Write, ".new", ENOSPC}}, "ERROR # 61 :  1950  occurred!"},
    {"write: over the quota", {{FileCall::Write, ".new", EDQUOT}}, "ERROR # 61 :  1950  occurred!"},
    {"write: a media error", {{FileCall::Write, ".new", EIO}}, "ERROR # 72 :  1950  occurred!"},
    {"write: read-only now", {{FileCall::Write, ".new", EROFS}}, "ERROR # 70 :  1950  occurred!"},
    {"a short write, then no room",
     {{FileCall::Write, ".new", kCutShort}, {FileCall::Write, ".new", ENOSPC, 2}},
     "ERROR # 61 :  1950  occurred!"},
    {"sync of the new file", {{FileCall::Fsync, ".new", EIO}}, "ERROR # 72 :  1950  occurred!"},
    {"close of the new file", {{FileCall::Close, ".new", EIO}}, "ERROR # 72 :  1950  occurred!"},
    {"rename across file systems",
     {{FileCall::Rename, ".new", EXDEV}},
     "ERROR # 72 :  1950  occurred!"},
    {"rename refused", {{FileCall::Rename, ".new", EACCES}}, "ERROR # 72 :  1950  occurred!"},
    {"sync of the directory after the rename",
     {{FileCall::Fsync, "/", EIO}},
     "ERROR # 72 :  1950  occurred!",
     true},
};

INSTANTIATE_TEST_SUITE_P(EachCall, SaveWithAFault, ::testing::ValuesIn(kSaveFaults));

// Each short write is followed by another for the rest, so the file is whole.
TEST(SaveWithAShortWrite, WritesTheRestAndSaves) {
  FailingFileSystem fs({{FileCall::Write, ".new", kCutShort, 0}});
  AppRuns runs;
  runWithTheOldPointer(runs, fs);
  EXPECT_EQ(runs.row(23), "");
  EXPECT_EQ(runs.pointerFile(), kNewPointer);
  EXPECT_EQ(runs.dir.names(), kOnlyTheFiles);
}

// A directory whose file system cannot sync directories at all is no fault of the save.
TEST(SaveWithADirectorySyncRefused, IsNoFault) {
  for (const int error : {EINVAL, ENOTSUP}) {
    SCOPED_TRACE(error);
    FailingFileSystem fs({{FileCall::Fsync, "/", error}});
    AppRuns runs;
    runWithTheOldPointer(runs, fs);
    EXPECT_EQ(runs.row(23), "");
    EXPECT_EQ(runs.pointerFile(), kNewPointer);
  }
}

// Without a pointer file one is created before the header is read: its failures stop the run on
// the notice screen, and no pointer file is left, new or half made.
TEST(CreateWithAFault, ShowsItsErrorLineOnTheNoticeAndLeavesNoPointerFile) {
  struct Case {
    const char* what;
    Fault fault;
    std::string_view errorLine;
  };
  const Case cases[] = {
      {"create refused", {FileCall::Open, ".new", EACCES}, "ERROR # 67 :  1490  occurred!"},
      {"create on a read-only file system",
       {FileCall::Open, ".new", EROFS},
       "ERROR # 70 :  1490  occurred!"},
      {"write: no room", {FileCall::Write, ".new", ENOSPC}, "ERROR # 61 :  1540  occurred!"},
      {"sync of the new file", {FileCall::Fsync, ".new", EIO}, "ERROR # 72 :  1540  occurred!"},
      {"rename refused", {FileCall::Rename, ".new", EACCES}, "ERROR # 72 :  1540  occurred!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FailingFileSystem fs({c.fault});
    AppRuns runs;
    runs.fs = &fs;
    runs.writeData(kOneMuse);
    EXPECT_EQ(runs.run(), 0);
    EXPECT_EQ(runs.text(), noticeWithErrorLine(c.errorLine));
    EXPECT_EQ(runs.dir.names(), std::vector<std::string>{std::string(kDataName)});
  }
}

// The data file read through a failing disk: a media error stops the run at the step that read,
// and the pointer file stays as it was.
TEST(ReadWithAFault, AMediaErrorInTheDataFileIsReportedWhereItIsRead) {
  // Lines of 80 letters after the header's caret: 64 KiB, the first read, end in line 801.
  std::string data = dosText({"^"}, false);
  for (int i = 0; i < 2000; ++i) data += std::string(80, 'x') + "\r\n";
  data += "^\r\n";
  struct Case {
    const char* what;
    int occurrence;  // which read of the data file fails
    std::string_view errorLine;
  };
  const Case cases[] = {
      // The header's reads are guarded by the handler that tells of a missing caret.
      {"the header", 1, "ERROR # 72 :  2420  occurred!  Missing initial ^."},
      {"a line skipped in mid-file", 2, "ERROR # 72 :  1730  occurred!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FailingFileSystem fs({{FileCall::Pread, kDataName, EIO, c.occurrence}});
    AppRuns runs;
    runs.fs = &fs;
    runs.writeData(data);
    runs.writePointer("1500");
    EXPECT_EQ(runs.run(), 0);
    EXPECT_EQ(runs.row(23), c.errorLine);
    EXPECT_EQ(runs.pointerFile(), "1500");
  }
}

}  // namespace
}  // namespace ridizudi::testing
