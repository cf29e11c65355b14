/*
 * Each call that can fail here turns failure into a plain value: -1, false or a default
 * TerminalSize.
 */
#include "platform/tty_device.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace ridizudi {

namespace {

constexpr const char* kControllingTerminal = "/dev/tty";

}  // namespace

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) ::close(fd_);
}

int openControllingTerminal() {
  return ::open(kControllingTerminal, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

bool inForeground(int ttyFd) {
  return ttyFd >= 0 && ::tcgetpgrp(ttyFd) == ::getpgrp();
}

TerminalSize terminalSize(int fd) {
  winsize size{};
  // A successful call can still report zeros, as serial lines do, so those count as no answer.
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return {};
  return {size.ws_row, size.ws_col};
}

}  // namespace ridizudi
