#include "platform/tty_keyboard.h"

#include <unistd.h>

#include <cerrno>

#include "platform/tty_device.h"

namespace ridizudi {

bool TtyKeyboard::readByte() {
  // A background process that reads its terminal is stopped; keys wait for the foreground.
  if (!inForeground(fd_)) return false;
  for (;;) {
    char byte = 0;
    const ssize_t got = ::read(fd_, &byte, 1);
    if (got == 1) {
      decoder_.feed({&byte, 1});
      return true;
    }
    if (got < 0 && errno == EINTR) continue;
    return false;  // nothing more now (0 or EAGAIN), or the terminal is gone
  }
}

// Byte by byte, no further than the key taken: what is typed beyond it stays in the terminal,
// for the next poll or for the program that runs after this one.
std::optional<KeyPress> TtyKeyboard::takeKey() {
  bool readAny = false;
  for (;;) {
    if (std::optional<KeyPress> key = decoder_.next(false)) return key;
    if (!readByte()) break;
    readAny = true;
  }
  // A sequence cut short is taken as it stands only on a poll that found no more of it.
  return decoder_.next(!readAny);
}

bool TtyKeyboard::takeBreak() {
  return marks_.takeBreak();
}

}  // namespace ridizudi
