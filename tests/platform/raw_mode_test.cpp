#include "platform/raw_mode.h"

#include <gtest/gtest.h>

namespace ridizudi::testing {
namespace {

// The settings a shell leaves a terminal in: line editing, echo, CR read as LF, flow control.
termios cooked() {
  termios t{};
  t.c_iflag = ICRNL | IXON | BRKINT | IUTF8;
  t.c_oflag = OPOST | ONLCR;
  t.c_cflag = CS8 | CREAD;
  t.c_lflag = ICANON | ECHO | ECHOE | ECHOK | ISIG | IEXTEN | ECHOCTL | ECHOKE;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 5;
  t.c_cc[VINTR] = 3;
  return t;
}

TEST(RawFrom, ReadsKeysOneByOneWithoutEchoOrWaiting) {
  const termios raw = rawFrom(cooked());
  EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ECHOE | ECHOK | ECHONL | IEXTEN), 0u);
  EXPECT_EQ(raw.c_cc[VMIN], 0);
  EXPECT_EQ(raw.c_cc[VTIME], 0);
  EXPECT_EQ(raw.c_iflag & ICRNL, 0u) << "Enter must read as 13";
  EXPECT_EQ(raw.c_iflag & IXON, 0u) << "Ctrl-S and Ctrl-Q are keys";
}

TEST(RawFrom, KeepsCtrlCASignalAndTheTypedKeysThroughIt) {
  const termios raw = rawFrom(cooked());
  EXPECT_NE(raw.c_lflag & ISIG, 0u);
  EXPECT_NE(raw.c_lflag & NOFLSH, 0u);
  EXPECT_EQ(raw.c_cc[VINTR], 3);
}

// Output goes out as written: no CR added before each line feed, which would double every line
// end the renderer writes as CR LF. The rest of the output and line settings stay.
TEST(RawFrom, WritesOutputAsItIsAndLeavesTheLineSettingsAlone) {
  const termios original = cooked();
  const termios raw = rawFrom(original);
  EXPECT_EQ(raw.c_oflag & OPOST, 0u);
  EXPECT_EQ(raw.c_oflag | OPOST, original.c_oflag);
  EXPECT_EQ(raw.c_cflag, original.c_cflag);
  EXPECT_NE(raw.c_iflag & IUTF8, 0u);
}

}  // namespace
}  // namespace ridizudi::testing
