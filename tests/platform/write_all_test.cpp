/*
 * Drives writeAll and writeAllOrError against real kernel descriptors: a non-blocking pipe that
 * takes the text only in pieces, then descriptors that refuse to be written to, each with its own
 * errno.
 */
#include "platform/write_all.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <string>
#include <thread>

namespace ridizudi::testing {
namespace {

TEST(WriteAll, GetsEveryByteThroughAPipeFarSmallerThanTheText) {
  std::array<int, 2> ends{};
  ASSERT_EQ(::pipe2(ends.data(), O_NONBLOCK), 0);  // writes come back partial or refused
  std::string text(1 << 20, '\0');
  // The pattern repeats every 251 bytes, so a lost or doubled piece of, say, 1000 or 4096 bytes
  // shifts what follows and shows in the comparison.
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(i * 7 % 251);
  std::string received;
  // pipe2 made both ends non-blocking; the reader clears that on its own end, or an empty pipe
  // would end its loop with EAGAIN.
  std::thread reader([&] {
    ::fcntl(ends[0], F_SETFL, 0);
    std::array<char, 1000> buffer;
    for (ssize_t got; (got = ::read(ends[0], buffer.data(), buffer.size())) > 0;) {
      received.append(buffer.data(), static_cast<std::size_t>(got));
    }
  });
  EXPECT_TRUE(writeAll(ends[1], text));
  ::close(ends[1]);
  // The reader stops at end of file, which needs the write end closed first; joining before that
  // would hang.
  reader.join();
  ::close(ends[0]);
  EXPECT_TRUE(received == text) << "received " << received.size() << " of " << text.size();
}

// Each refusal comes back with its reason, as the text form's failure is told by it.
TEST(WriteAll, SaysWhenAndWhyTheDescriptorRefuses) {
  EXPECT_FALSE(writeAll(-1, "x"));
  EXPECT_EQ(writeAllOrError(-1, "x"), EBADF);
  std::array<int, 2> ends{};
  ASSERT_EQ(::pipe(ends.data()), 0);
  ::close(ends[0]);
  // By default SIGPIPE would end the test process before the write could return EPIPE.
  void (*before)(int) = std::signal(SIGPIPE, SIG_IGN);  // as the program has it
  EXPECT_FALSE(writeAll(ends[1], "no reader"));
  EXPECT_EQ(writeAllOrError(ends[1], "no reader"), EPIPE);
  std::signal(SIGPIPE, before);
  ::close(ends[1]);
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  EXPECT_EQ(writeAllOrError(full, "a full disk"), ENOSPC);
  ::close(full);
  const int readOnly = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(readOnly, 0);
  EXPECT_EQ(writeAllOrError(readOnly, "opened for reading"), EBADF);
  EXPECT_EQ(writeAllOrError(readOnly, ""), 0) << "nothing to write is no failure";
  ::close(readOnly);
}

}  // namespace
}  // namespace ridizudi::testing
