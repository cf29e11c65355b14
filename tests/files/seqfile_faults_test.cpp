// Reading through a disk that fails: a media error in mid-file is raised where the read is and
// passes nothing over, so reading on delivers every line; a file that shrinks while it is read
// ends where its bytes end.
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "seqfile_fixture.h"
#include "support/failing_file_system.h"

namespace ridizudi::testing {
namespace {

// Lines of 128 bytes with their line ends, so that each read of 64 KiB ends at a line end.
constexpr int kLines = 1100;
constexpr int kLinesPerRead = 64 * 1024 / 128;

std::string lineText(int number) {
  std::string text = std::to_string(number);
  text.resize(126, '.');
  return text;
}

// What reading the whole file line by line meets: each line's text, or the code raised.
std::vector<std::string> readEveryLine(FileTable& files) {
  std::vector<std::string> met;
  for (;;) {
    try {
      if (atEnd(files, 1)) return met;
      met.push_back(readLine(files, 1));
    } catch (const RunError& error) {
      met.push_back("error " + std::to_string(error.code));
      if (met.size() > kLines * 2) return met;  // a fault that never clears ends the read
    }
  }
}

std::vector<std::string> linesFrom(int first, int last) {
  std::vector<std::string> lines;
  for (int number = first; number <= last; ++number) lines.push_back(lineText(number));
  return lines;
}

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(ReadWithAFault, MeetsEachLineOnceAndTheFaultWhereItIs) {
  TempDir dir;
  std::string bytes;
  for (int number = 1; number <= kLines; ++number) bytes += lineText(number) + "\r\n";
  dir.write("D.TXT", bytes);
  const std::vector<std::string> mediaError{"error " + std::to_string(code::kDiskMediaError)};
  struct Case {
    const char* what;
    std::vector<Fault> faults;
    std::vector<std::string> met;
  };
  const Case cases[] = {
      {"no fault", {}, linesFrom(1, kLines)},
      {"a media error at the second read",
       {{FileCall::Pread, "D.TXT", EIO, 2}},
       joined(joined(linesFrom(1, kLinesPerRead), mediaError),
              linesFrom(kLinesPerRead + 1, kLines))},
      {"a media error at the third read",
       {{FileCall::Pread, "D.TXT", EIO, 3}},
       joined(joined(linesFrom(1, 2 * kLinesPerRead), mediaError),
              linesFrom(2 * kLinesPerRead + 1, kLines))},
      {"the file shrunk to its first read",
       {{FileCall::Pread, "D.TXT", kCutShort, 2}},
       linesFrom(1, kLinesPerRead)},
      {"the file shrunk to its first two reads",
       {{FileCall::Pread, "D.TXT", kCutShort, 3}},
       linesFrom(1, 2 * kLinesPerRead)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FailingFileSystem fs(c.faults);
    FileTable files(dir.path, fs);
    openFile(files, 1, "D.TXT", FileMode::Input);
    EXPECT_EQ(readEveryLine(files), c.met);
    // Ended is never cleared: what was met as the end stays the end.
    EXPECT_TRUE(atEnd(files, 1));
    EXPECT_EQ(raisedCode([&] { readLine(files, 1); }), code::kInputPastEnd);
  }
}

// A file cut short in the middle of a line after it was opened: the line's bytes that are still
// there come as a line, padded to the record as any last record is.
TEST(ReadWithAFault, AFileTruncatedWhileReadEndsWithItsLastBytes) {
  TempDir dir;
  std::string bytes;
  for (int number = 1; number <= kLines; ++number) bytes += lineText(number) + "\r\n";
  dir.write("D.TXT", bytes);
  FileTable files(dir.path);
  openFile(files, 1, "D.TXT", FileMode::Input);
  EXPECT_EQ(readLine(files, 1), lineText(1));
  constexpr int kKeptOfTheLine = 40;
  std::filesystem::resize_file(dir.pathOf("D.TXT"), 64 * 1024 + kKeptOfTheLine);
  std::vector<std::string> expected = linesFrom(2, kLinesPerRead);
  expected.push_back(lineText(kLinesPerRead + 1).substr(0, kKeptOfTheLine));
  EXPECT_EQ(readEveryLine(files), expected);
}

}  // namespace
}  // namespace ridizudi::testing
