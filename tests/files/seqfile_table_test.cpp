// The table of open files: which misuse raises which code, in which order the checks run, and
// what stays behind after a failure.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "seqfile_fixture.h"

namespace ridizudi::testing {
namespace {

struct MisuseCase {
  const char* label;
  std::function<void(FileTable&)> call;
  int code;
};

std::ostream& operator<<(std::ostream& out, const MisuseCase& c) {
  return out << c.label;
}

// File 1 is open for reading on IN.TXT and file 2 for writing on OUT.LOC when the call runs.
class Misuse : public SeqFileTest, public ::testing::WithParamInterface<MisuseCase> {
 protected:
  void SetUp() override {
    dir.write("IN.TXT", "A\r\n\x1A");
    dir.write("OLD.LOC", " 9 \r\n\x1A");
    openFile(files, 1, "IN.TXT", FileMode::Input);
    openFile(files, 2, "OUT.LOC", FileMode::Output);
  }
};

TEST_P(Misuse, RaisesItsCode) {
  EXPECT_EQ(raisedCode([&] { GetParam().call(files); }), GetParam().code);
}

const Single kOne = makeSingle(1);

INSTANTIATE_TEST_SUITE_P(
    Codes, Misuse,
    ::testing::Values(
        MisuseCase{"atEnd, not open", [](FileTable& f) { atEnd(f, 3); }, code::kBadFileNumber},
        MisuseCase{"readLine, not open", [](FileTable& f) { readLine(f, 3); },
                   code::kBadFileNumber},
        MisuseCase{"readNumber, not open", [](FileTable& f) { readNumber(f, 0); },
                   code::kBadFileNumber},
        MisuseCase{"writeNumberLine, not open", [](FileTable& f) { writeNumberLine(f, 128, kOne); },
                   code::kBadFileNumber},
        MisuseCase{"atEnd, open for writing", [](FileTable& f) { atEnd(f, 2); },
                   code::kBadFileMode},
        MisuseCase{"writeNumberLine, open for reading",
                   [](FileTable& f) { writeNumberLine(f, 1, kOne); }, code::kBadFileMode},
        MisuseCase{"readLine, open for writing", [](FileTable& f) { readLine(f, 2); },
                   code::kInputPastEnd},
        MisuseCase{"readNumber, open for writing", [](FileTable& f) { readNumber(f, 2); },
                   code::kInputPastEnd},
        MisuseCase{"open number 0", [](FileTable& f) { openFile(f, 0, "IN.TXT", FileMode::Input); },
                   code::kBadFileNumber},
        MisuseCase{"open number 128",
                   [](FileTable& f) { openFile(f, 128, "IN.TXT", FileMode::Input); },
                   code::kBadFileNumber},
        MisuseCase{"open number -1, missing file",
                   [](FileTable& f) { openFile(f, -1, "NONE.TXT", FileMode::Input); },
                   code::kBadFileNumber},
        MisuseCase{"open number 127 is fine",
                   [](FileTable& f) { openFile(f, 127, "IN.TXT", FileMode::Input); }, 0},
        MisuseCase{"open an open number, other name",
                   [](FileTable& f) { openFile(f, 1, "OLD.LOC", FileMode::Input); },
                   code::kFileAlreadyOpen},
        MisuseCase{"open an open number, missing file",
                   [](FileTable& f) { openFile(f, 1, "NONE.TXT", FileMode::Input); },
                   code::kFileAlreadyOpen},
        MisuseCase{"open an open number for writing, missing directory",
                   [](FileTable& f) { openFile(f, 2, "NODIR/X.LOC", FileMode::Output); },
                   code::kFileAlreadyOpen},
        MisuseCase{"read a missing file",
                   [](FileTable& f) { openFile(f, 3, "NONE.TXT", FileMode::Input); },
                   code::kFileNotFound},
        MisuseCase{"read a directory", [](FileTable& f) { openFile(f, 3, ".", FileMode::Input); },
                   code::kFileNotFound},
        MisuseCase{"read in a missing directory",
                   [](FileTable& f) { openFile(f, 3, "NODIR/IN.TXT", FileMode::Input); },
                   code::kFileNotFound},
        MisuseCase{"write a file open for reading",
                   [](FileTable& f) { openFile(f, 3, "IN.TXT", FileMode::Output); },
                   code::kFileAlreadyOpen},
        MisuseCase{"write the same name spelt otherwise",
                   [](FileTable& f) { openFile(f, 3, "./IN.TXT", FileMode::Output); },
                   code::kFileAlreadyOpen},
        MisuseCase{"write a file open for writing",
                   [](FileTable& f) { openFile(f, 3, "OUT.LOC", FileMode::Output); },
                   code::kFileAlreadyOpen},
        MisuseCase{"write a file open for writing, name spelt otherwise",
                   [](FileTable& f) { openFile(f, 3, "./OUT.LOC", FileMode::Output); },
                   code::kFileAlreadyOpen},
        MisuseCase{"write in a missing directory",
                   [](FileTable& f) { openFile(f, 3, "NODIR/X.LOC", FileMode::Output); },
                   code::kTooManyFiles},
        MisuseCase{"write over a directory",
                   [](FileTable& f) { openFile(f, 3, ".", FileMode::Output); },
                   code::kTooManyFiles},
        // Until the close the name still holds the old file, and OUT.LOC had none.
        MisuseCase{"read a file open for writing, not yet closed",
                   [](FileTable& f) { openFile(f, 3, "OUT.LOC", FileMode::Input); },
                   code::kFileNotFound},
        MisuseCase{"read a file twice is fine",
                   [](FileTable& f) { openFile(f, 3, "IN.TXT", FileMode::Input); }, 0},
        MisuseCase{"delete a missing file", [](FileTable& f) { deleteFile(f, "NONE.TXT"); },
                   code::kFileNotFound},
        MisuseCase{"delete a file open for reading", [](FileTable& f) { deleteFile(f, "IN.TXT"); },
                   code::kFileAlreadyOpen},
        MisuseCase{"delete a file open for writing", [](FileTable& f) { deleteFile(f, "OUT.LOC"); },
                   code::kFileAlreadyOpen},
        MisuseCase{"delete a directory", [](FileTable& f) { deleteFile(f, "."); },
                   code::kFileNotFound},
        MisuseCase{"close a number that is not open", [](FileTable& f) { closeFile(f, 3); }, 0},
        MisuseCase{"close number 0", [](FileTable& f) { closeFile(f, 0); }, 0},
        MisuseCase{"close number 300", [](FileTable& f) { closeFile(f, 300); }, 0}));

TEST_F(SeqFileTest, AFailedOpenLeavesTheNumberFree) {
  dir.write("IN.TXT", "A\r\n\x1A");
  EXPECT_EQ(raisedCode([&] { openFile(files, 1, "NONE.TXT", FileMode::Input); }),
            code::kFileNotFound);
  EXPECT_EQ(raisedCode([&] { atEnd(files, 1); }), code::kBadFileNumber);
  EXPECT_EQ(raisedCode([&] { openFile(files, 1, "NODIR/X", FileMode::Output); }),
            code::kTooManyFiles);
  EXPECT_TRUE(files.open.empty());
  openFile(files, 1, "IN.TXT", FileMode::Input);
  EXPECT_EQ(readLine(files, 1), "A");
}

TEST_F(SeqFileTest, WritingAFileOpenForReadingKeepsItsContent) {
  dir.write("P.LOC", " 9 \r\n\x1A");
  openFile(files, 1, "P.LOC", FileMode::Input);
  EXPECT_EQ(raisedCode([&] { openFile(files, 2, "P.LOC", FileMode::Output); }),
            code::kFileAlreadyOpen);
  EXPECT_EQ(dir.read("P.LOC"), " 9 \r\n\x1A");
  EXPECT_EQ(readNumber(files, 1), makeSingle(9));
}

// The file open for writing is looked for before anything that would stop a new file.
TEST_F(SeqFileTest, AFileOpenForWritingIsFoundBeforeADirectoryInTheWay) {
  openFile(files, 2, "NEW.LOC", FileMode::Output);
  std::filesystem::create_directory(dir.pathOf("NEW.LOC"));
  EXPECT_EQ(raisedCode([&] { openFile(files, 3, "NEW.LOC", FileMode::Output); }),
            code::kFileAlreadyOpen);
  EXPECT_EQ(raisedCode([&] { deleteFile(files, "NEW.LOC"); }), code::kFileAlreadyOpen);
  EXPECT_EQ(raisedCode([&] { openFile(files, 3, "OTHER/X.LOC", FileMode::Output); }),
            code::kTooManyFiles);
}

TEST_F(SeqFileTest, AnotherNameOfTheSameFileCountsAsOpen) {
  dir.write("P.LOC", " 9 \r\n\x1A");
  ASSERT_EQ(::link(dir.pathOf("P.LOC").c_str(), dir.pathOf("LINK.LOC").c_str()), 0);
  openFile(files, 1, "P.LOC", FileMode::Input);
  EXPECT_EQ(raisedCode([&] { openFile(files, 2, "LINK.LOC", FileMode::Output); }),
            code::kFileAlreadyOpen);
  EXPECT_EQ(raisedCode([&] { deleteFile(files, "LINK.LOC"); }), code::kFileAlreadyOpen);
  EXPECT_TRUE(dir.exists("LINK.LOC"));
}

TEST_F(SeqFileTest, DeleteWaitsForTheClose) {
  dir.write("P.LOC", " 9 \r\n\x1A");
  openFile(files, 2, "P.LOC", FileMode::Input);
  EXPECT_EQ(raisedCode([&] { deleteFile(files, "P.LOC"); }), code::kFileAlreadyOpen);
  EXPECT_TRUE(dir.exists("P.LOC"));
  closeFile(files, 2);
  deleteFile(files, "P.LOC");
  EXPECT_FALSE(dir.exists("P.LOC"));
  EXPECT_EQ(raisedCode([&] { deleteFile(files, "P.LOC"); }), code::kFileNotFound);
}

TEST_F(SeqFileTest, DeleteOfAFileBeingWrittenWaitsForTheClose) {
  openFile(files, 2, "NEW.LOC", FileMode::Output);
  EXPECT_EQ(raisedCode([&] { deleteFile(files, "NEW.LOC"); }), code::kFileAlreadyOpen);
  closeFile(files, 2);
  deleteFile(files, "NEW.LOC");
  EXPECT_EQ(namesInDirectory(), std::vector<std::string>{});
}

TEST_F(SeqFileTest, ClosingFreesTheNumberForAnyMode) {
  dir.write("P.LOC", " 9 \r\n\x1A");
  openFile(files, 2, "P.LOC", FileMode::Input);
  closeFile(files, 2);
  openFile(files, 2, "P.LOC", FileMode::Output);
  closeFile(files, 2);
  EXPECT_EQ(raisedCode([&] { atEnd(files, 2); }), code::kBadFileNumber);
  closeFile(files, 2);  // a second close does nothing
}

TEST_F(SeqFileTest, CloseAllClosesEverything) {
  dir.write("IN.TXT", "A\r\n\x1A");
  openFile(files, 1, "IN.TXT", FileMode::Input);
  openFile(files, 2, "A.LOC", FileMode::Output);
  openFile(files, 3, "B.LOC", FileMode::Output);
  writeNumberLine(files, 3, makeSingle(3));
  closeAll(files);
  EXPECT_TRUE(files.open.empty());
  EXPECT_EQ(dir.read("A.LOC"), "\x1A" + std::string(127, '\0'));
  EXPECT_EQ(dir.read("B.LOC").substr(0, 6), " 3 \r\n\x1A");
  closeAll(files);  // nothing left, nothing raised
}

TEST_F(SeqFileTest, NamesResolveInTheTablesDirectory) {
  std::filesystem::create_directory(dir.pathOf("sub"));
  FileTable inSub(dir.pathOf("sub"));
  openFile(inSub, 2, "P.LOC", FileMode::Output);
  writeNumberLine(inSub, 2, makeSingle(1));
  closeFile(inSub, 2);
  EXPECT_TRUE(dir.exists("sub/P.LOC"));
  EXPECT_FALSE(dir.exists("P.LOC"));
}

TEST_F(SeqFileTest, ADirectoryWithoutWriteRightsGives67) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  std::filesystem::create_directory(dir.pathOf("ro"));
  ASSERT_EQ(::chmod(dir.pathOf("ro").c_str(), 0555), 0);
  FileTable inReadOnly(dir.pathOf("ro"));
  EXPECT_EQ(raisedCode([&] { openFile(inReadOnly, 2, "P.LOC", FileMode::Output); }),
            code::kTooManyFiles);
  EXPECT_TRUE(inReadOnly.open.empty());
}

TEST(StorageErrorCode, MapsSystemErrorsToTheDiskCodes) {
  struct Case {
    int osError;
    int code;
  };
  for (Case c : {Case{ENOSPC, code::kDiskFull}, Case{EDQUOT, code::kDiskFull},
                 Case{EFBIG, code::kDiskFull}, Case{EROFS, code::kDiskWriteProtect},
                 Case{ENXIO, code::kDiskNotReady}, Case{ENODEV, code::kDiskNotReady},
                 Case{EAGAIN, code::kDiskNotReady}, Case{EIO, code::kDiskMediaError},
                 Case{EISDIR, code::kDiskMediaError}, Case{EACCES, code::kDiskMediaError}}) {
    EXPECT_EQ(storageErrorCode(c.osError), c.code) << c.osError;
  }
}

}  // namespace
}  // namespace ridizudi::testing
