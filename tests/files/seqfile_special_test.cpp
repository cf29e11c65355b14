// Names that are not regular files (a named pipe, a device, a socket, or a link to one): never
// opened, never waited on, never replaced. Read, such a name is a file that cannot be opened (53);
// written, one that cannot be created (67), and what is in the way stays as it was.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <functional>

#include "seqfile_fixture.h"

namespace ridizudi::testing {
namespace {

// An open that waits for a writer would hold the test for ever: it ends the test instead.
constexpr unsigned kSecondsBeforeAWaitFails = 20;

struct SpecialCase {
  const char* label;
  std::function<void(const TempDir&, const std::string& name)> make;
};

void PrintTo(const SpecialCase& c, std::ostream* out) {
  *out << c.label;
}

void makeFifo(const TempDir& dir, const std::string& name) {
  ASSERT_EQ(::mkfifo(dir.pathOf(name).c_str(), 0600), 0);
}

void makeLink(const TempDir& dir, const std::string& name, const std::string& target) {
  ASSERT_EQ(::symlink(target.c_str(), dir.pathOf(name).c_str()), 0);
}

void makeSocket(const TempDir& dir, const std::string& name) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = dir.pathOf(name);
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ::close(fd);  // the name stays, as a socket's does
}

const SpecialCase kSpecialCases[] = {
    {"NamedPipe", makeFifo},
    {"LinkToDevZero",
     [](const TempDir& dir, const std::string& name) { makeLink(dir, name, "/dev/zero"); }},
    {"LinkToANamedPipe",
     [](const TempDir& dir, const std::string& name) {
       makeFifo(dir, "PIPE");
       makeLink(dir, name, "PIPE");
     }},
    {"Socket", makeSocket},
};

class NotARegularFile : public SeqFileTest, public ::testing::WithParamInterface<SpecialCase> {
 protected:
  void SetUp() override {
    ::alarm(kSecondsBeforeAWaitFails);
    GetParam().make(dir, "P.LOC");
    before = namesInDirectory();
    ::lstat(dir.pathOf("P.LOC").c_str(), &stBefore);
  }
  void TearDown() override { ::alarm(0); }

  // The name is still what it was, and nothing was added beside it.
  void expectLeftAsItWas() const {
    struct stat st {};
    ASSERT_EQ(::lstat(dir.pathOf("P.LOC").c_str(), &st), 0);
    EXPECT_EQ(st.st_ino, stBefore.st_ino);
    EXPECT_EQ(st.st_mode, stBefore.st_mode);
    EXPECT_EQ(namesInDirectory(), before);
  }

  std::vector<std::string> before;
  struct stat stBefore {};
};

TEST_P(NotARegularFile, IsAFileThatCannotBeOpenedForReading) {
  EXPECT_EQ(raisedCode([&] { openFile(files, 2, "P.LOC", FileMode::Input); }), code::kFileNotFound);
  EXPECT_TRUE(files.open.empty());
  expectLeftAsItWas();
}

TEST_P(NotARegularFile, IsANameThatCannotBeCreatedAndIsNotReplaced) {
  EXPECT_EQ(raisedCode([&] { openFile(files, 2, "P.LOC", FileMode::Output); }),
            code::kTooManyFiles);
  EXPECT_TRUE(files.open.empty());
  expectLeftAsItWas();
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotARegularFile, ::testing::ValuesIn(kSpecialCases),
                         [](const auto& info) { return std::string(info.param.label); });

// A named pipe with a writer at the other end would give data: still it is not read.
TEST_F(SeqFileTest, ANamedPipeWithAWriterIsNotReadEither) {
  ::alarm(kSecondsBeforeAWaitFails);
  ASSERT_EQ(::mkfifo(dir.pathOf("P.TXT").c_str(), 0600), 0);
  const int reader = ::open(dir.pathOf("P.TXT").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const int writer = ::open(dir.pathOf("P.TXT").c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::write(writer, "A\r\n", 3), 3);
  EXPECT_EQ(raisedCode([&] { openFile(files, 1, "P.TXT", FileMode::Input); }), code::kFileNotFound);
  char byte = 0;
  EXPECT_EQ(::read(reader, &byte, 1), 1) << "the pipe's data is still there";
  ::close(writer);
  ::close(reader);
  ::alarm(0);
}

}  // namespace
}  // namespace ridizudi::testing
