#include "platform/tty_keyboard.h"

#include <unistd.h>

#include <array>
#include <cerrno>

#include "platform/signals.h"
#include "platform/tty_device.h"

namespace ridizudi {

namespace {

constexpr std::size_t kReadChunk = 256;

}  // namespace

std::size_t TtyKeyboard::readAvailable() {
  // A background process that reads its terminal is stopped; keys wait for the foreground.
  if (!inForeground(fd_)) return 0;
  std::size_t total = 0;
  std::array<char, kReadChunk> buffer;
  for (;;) {
    const ssize_t got = ::read(fd_, buffer.data(), buffer.size());
    if (got > 0) {
      decoder_.feed({buffer.data(), static_cast<std::size_t>(got)});
      total += static_cast<std::size_t>(got);
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      return total;  // nothing more now (0 or EAGAIN), or the terminal is gone
    }
  }
}

std::optional<KeyPress> TtyKeyboard::takeKey() {
  const bool idle = readAvailable() == 0;
  return decoder_.next(idle);
}

bool TtyKeyboard::takeBreak() {
  return takeBreakRequest();
}

}  // namespace ridizudi
