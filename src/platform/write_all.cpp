/*
 * Both functions share one loop, which advances past whatever each write accepted until nothing is
 * left or a write is refused.
 */
#include "platform/write_all.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace ridizudi {

bool writeAll(int fd, std::string_view bytes) {
  return writeAllOrError(fd, bytes) == 0;
}

int writeAllOrError(int fd, std::string_view bytes) {
  if (fd < 0) return EBADF;
  const char* next = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, next, left);
    if (written > 0) {
      next += written;
      left -= static_cast<std::size_t>(written);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // The poll's result is not needed: the next write tells room from error.
      pollfd ready{fd, POLLOUT, 0};
      ::poll(&ready, 1, -1);  // someone made the descriptor non-blocking; wait for room
    } else {
      // A write of 0 sets no errno, so EIO keeps a stale value from passing for success.
      return written < 0 ? errno : EIO;
    }
  }
  return 0;
}

}  // namespace ridizudi
