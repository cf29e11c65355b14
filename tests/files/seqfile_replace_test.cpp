// A file opened for writing replaces the old one only at its close: until then, and after any
// failure, the old file stays whole and no new file is left behind.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "seqfile_fixture.h"
#include "support/file_size_limit.h"

namespace ridizudi::testing {
namespace {

const std::string kOld = " 9 \r\n\x1A" + std::string(122, '\0');

class ReplaceTest : public SeqFileTest {
 protected:
  void SetUp() override { dir.write("P.LOC", kOld); }
  const std::vector<std::string> onlyTheOldFile{"P.LOC"};
};

TEST_F(ReplaceTest, TheOldFileStaysUntilTheClose) {
  openFile(files, 2, "P.LOC", FileMode::Output);
  writeNumberLine(files, 2, makeSingle(57));
  EXPECT_EQ(dir.read("P.LOC"), kOld);
  EXPECT_EQ(namesInDirectory().size(), 2u);  // the old file and the new one beside it
  closeFile(files, 2);
  EXPECT_EQ(dir.read("P.LOC"), " 57 \r\n\x1A" + std::string(121, '\0'));
  EXPECT_EQ(namesInDirectory(), onlyTheOldFile);
}

TEST_F(ReplaceTest, AReplacedFileIsANewFile) {
  openFile(files, 1, "P.LOC", FileMode::Input);
  EXPECT_EQ(readNumber(files, 1), makeSingle(9));
  closeFile(files, 1);
  openFile(files, 2, "P.LOC", FileMode::Output);
  writeNumberLine(files, 2, makeSingle(10));
  closeFile(files, 2);
  openFile(files, 1, "P.LOC", FileMode::Input);
  EXPECT_EQ(readNumber(files, 1), makeSingle(10));
}

TEST_F(ReplaceTest, ATableEndedWithoutClosingWritesNothing) {
  {
    FileTable table(dir.path);
    openFile(table, 2, "P.LOC", FileMode::Output);
    openFile(table, 3, "NEW.LOC", FileMode::Output);
    writeNumberLine(table, 2, makeSingle(57));
  }
  EXPECT_EQ(dir.read("P.LOC"), kOld);
  EXPECT_EQ(namesInDirectory(), onlyTheOldFile);
}

TEST_F(ReplaceTest, DiskFullAtTheCloseKeepsTheOldFile) {
  openFile(files, 2, "P.LOC", FileMode::Output);
  writeNumberLine(files, 2, makeSingle(57));
  int code = 0;
  {
    FileSizeLimit noRoom(0);
    code = raisedCode([&] { closeFile(files, 2); });
  }
  EXPECT_EQ(code, code::kDiskFull);
  EXPECT_EQ(dir.read("P.LOC"), kOld);
  EXPECT_EQ(namesInDirectory(), onlyTheOldFile);
  // The number is free: nothing is tried again, and it can be opened anew.
  EXPECT_EQ(raisedCode([&] { writeNumberLine(files, 2, makeSingle(1)); }), code::kBadFileNumber);
  closeFile(files, 2);
  openFile(files, 2, "P.LOC", FileMode::Output);
  closeFile(files, 2);
  EXPECT_EQ(dir.read("P.LOC"), "\x1A" + std::string(127, '\0'));
}

// Records stored before the failure do not stay either: the new file goes as a whole.
TEST_F(ReplaceTest, DiskFullAfterTheFirstRecordKeepsTheOldFile) {
  openFile(files, 2, "P.LOC", FileMode::Output);
  int code = 0;
  {
    FileSizeLimit oneRecord(128);
    for (int i = 0; i < 30; ++i) writeNumberLine(files, 2, makeSingle(1));  // 150 bytes
    code = raisedCode([&] { closeFile(files, 2); });
  }
  EXPECT_EQ(code, code::kDiskFull);
  EXPECT_EQ(dir.read("P.LOC"), kOld);
  EXPECT_EQ(namesInDirectory(), onlyTheOldFile);
}

// 25 lines of 5 bytes leave 3 free bytes in the record; the 26th line must store it.
TEST_F(ReplaceTest, DiskFullWhileWritingReleasesTheFileAtOnce) {
  openFile(files, 2, "P.LOC", FileMode::Output);
  std::vector<int> codes;
  {
    FileSizeLimit noRoom(0);
    for (int i = 0; i < 27; ++i) {
      codes.push_back(raisedCode([&] { writeNumberLine(files, 2, makeSingle(1)); }));
    }
  }
  std::vector<int> expected(25, 0);
  expected.push_back(code::kDiskFull);
  expected.push_back(code::kBadFileNumber);
  EXPECT_EQ(codes, expected);
  EXPECT_TRUE(files.open.empty());
  EXPECT_EQ(dir.read("P.LOC"), kOld);
  EXPECT_EQ(namesInDirectory(), onlyTheOldFile);
}

// The descriptors of this process that stand for a new file being written, lowest first.
std::vector<std::pair<int, std::string>> newFileDescriptors() {
  std::vector<std::pair<int, std::string>> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    std::string target = std::filesystem::read_symlink(entry.path(), error).string();
    if (!error && target.ends_with(".new")) {
      found.emplace_back(std::stoi(entry.path().filename().string()), target);
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

// Puts `path`, opened with `flags`, in place of descriptor `fd`.
void replaceDescriptor(int fd, const std::string& path, int flags) {
  int other = ::open(path.c_str(), flags | O_CLOEXEC);
  ASSERT_GE(other, 0) << path;
  ASSERT_EQ(::dup2(other, fd), fd);
  ::close(other);
}

// A store that fails for another reason than a full disk (here the descriptor refuses writing)
// leaves the file open, so that its close tries the same record again.
TEST_F(ReplaceTest, AFaultOtherThanAFullDiskKeepsTheFileOpen) {
  openFile(files, 2, "P.LOC", FileMode::Output);
  // The file's own descriptor, and above it the copy that keeps its lock until it is placed.
  auto descriptors = newFileDescriptors();
  ASSERT_EQ(descriptors.size(), 2u);
  auto [fd, newPath] = descriptors.front();
  replaceDescriptor(fd, dir.pathOf("P.LOC"), O_RDONLY);

  std::vector<int> codes;
  for (int i = 0; i < 27; ++i) {
    codes.push_back(raisedCode([&] { writeNumberLine(files, 2, makeSingle(1)); }));
  }
  std::vector<int> expected(25, 0);
  expected.push_back(code::kDiskMediaError);  // its CR finds the record full
  expected.push_back(code::kDiskMediaError);  // the record is still full
  EXPECT_EQ(codes, expected);
  EXPECT_EQ(raisedCode([&] { atEnd(files, 2); }), code::kBadFileMode);  // still open for writing

  replaceDescriptor(fd, newPath, O_WRONLY);
  closeFile(files, 2);
  std::string bytes = dir.read("P.LOC");
  std::string firstRecord;
  for (int i = 0; i < 25; ++i) firstRecord += " 1 \r\n";
  firstRecord += " 1 ";
  ASSERT_EQ(bytes.size(), 256u);
  EXPECT_EQ(bytes.substr(0, 128), firstRecord);
  EXPECT_EQ(bytes[128], '\x1A');
  EXPECT_EQ(namesInDirectory(), onlyTheOldFile);
}

// A directory put in the way after the open makes the final rename fail.
TEST_F(ReplaceTest, AFailedRenameLeavesNoNewFile) {
  openFile(files, 2, "NEW.LOC", FileMode::Output);
  writeNumberLine(files, 2, makeSingle(57));
  std::filesystem::create_directory(dir.pathOf("NEW.LOC"));
  dir.write("NEW.LOC/KEEP", "k");
  EXPECT_EQ(raisedCode([&] { closeFile(files, 2); }), code::kDiskMediaError);
  EXPECT_TRUE(files.open.empty());
  EXPECT_EQ(dir.read("NEW.LOC/KEEP"), "k");
  EXPECT_EQ(namesInDirectory(), (std::vector<std::string>{"NEW.LOC", "P.LOC"}));
}

// closeAll takes the most recently opened file first; when its close fails, the earlier ones stay
// open, and a second closeAll finishes them.
TEST_F(ReplaceTest, CloseAllStopsAtAFailureAndResumesLater) {
  openFile(files, 1, "A.LOC", FileMode::Output);
  openFile(files, 2, "B.LOC", FileMode::Output);
  writeNumberLine(files, 1, makeSingle(1));
  std::filesystem::create_directory(dir.pathOf("B.LOC"));
  dir.write("B.LOC/KEEP", "k");
  EXPECT_EQ(raisedCode([&] { closeAll(files); }), code::kDiskMediaError);
  EXPECT_EQ(raisedCode([&] { atEnd(files, 1); }), code::kBadFileMode);  // still open for writing
  EXPECT_EQ(raisedCode([&] { atEnd(files, 2); }), code::kBadFileNumber);
  EXPECT_FALSE(dir.exists("A.LOC"));
  closeAll(files);
  EXPECT_EQ(dir.read("A.LOC"), " 1 \r\n\x1A" + std::string(122, '\0'));
  EXPECT_EQ(namesInDirectory(), (std::vector<std::string>{"A.LOC", "B.LOC", "P.LOC"}));
}

}  // namespace
}  // namespace ridizudi::testing
