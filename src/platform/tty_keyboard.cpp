#include "platform/tty_keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include "platform/clock.h"
#include "platform/tty_device.h"

namespace ridizudi {

namespace {

// A running job brought back to the foreground gets no signal, and raw mode is taken only at the
// next present: until keys come raw, the wait looks this often whether they can.
constexpr double kLookAgainSeconds = 0.1;

}  // namespace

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

bool TtyKeyboard::inputWithin(double seconds) {
  pollfd terminal{fd_, POLLIN, 0};
  const timespec timeout = timespecOf(seconds);
  return ::ppoll(&terminal, 1, &timeout, nullptr) > 0 && (terminal.revents & POLLIN) != 0;
}

// Byte by byte, no further than the key taken: what is typed beyond it stays in the terminal,
// for the next poll or for the program that runs after this one. A key whose bytes come apart,
// as over a slow link, is given a moment for the rest, so it is taken whole and none of it is
// left to the shell as text.
std::optional<KeyPress> TtyKeyboard::takeKey() {
  bool waited = false;  // for the byte now missing; a second miss takes the key as it stands
  for (;;) {
    if (std::optional<KeyPress> key = decoder_.next(false)) return key;
    if (readByte()) {
      waited = false;
      continue;
    }
    if (decoder_.empty() || waited || !inputWithin(kRestOfKeySeconds)) {
      return decoder_.next(true);
    }
    waited = true;
  }
}

bool TtyKeyboard::takeBreak() {
  const bool taken = breakTakenEarly_ || marks_.takeBreak();
  breakTakenEarly_ = false;
  return taken;
}

void TtyKeyboard::waitForKey(double seconds) {
  if (!decoder_.empty()) return;  // part of a key is here already
  sleepUntilWoken(seconds, true);
}

void TtyKeyboard::waitForBreak(double seconds) {
  sleepUntilWoken(seconds, false);
}

// The signals that set a mark are held back from the look at the marks to the sleep, and let in
// only by the sleep itself: one that comes in between ends the sleep instead of being missed.
void TtyKeyboard::sleepUntilWoken(double seconds, bool keysEndIt) {
  const sigset_t marking = marks_.markingSignals();
  sigset_t outside;
  ::pthread_sigmask(SIG_BLOCK, &marking, &outside);
  // Waiting for a break alone, the other marks stay for the present that takes them.
  if (!keysEndIt && !breakTakenEarly_) breakTakenEarly_ = marks_.takeBreak();
  if (keysEndIt ? !marks_.anySet() : !breakTakenEarly_) {
    // Keys are watched for only in the foreground and raw: in the background they are the
    // shell's, and a line-editing terminal holds them back until Enter. The terminal going away
    // is watched for either way: it is reported whatever is asked for.
    const bool watched = keysEndIt && fd_ >= 0 && !hungUp_;
    const bool keysFlow = watched && inForeground(fd_) && rawMode_.applied();
    const bool lookAgain = watched && !keysFlow;
    pollfd terminal{fd_, static_cast<short>(keysFlow ? POLLIN : 0), 0};
    const timespec timeout = timespecOf(lookAgain ? std::min(seconds, kLookAgainSeconds) : seconds);
    const int ready = ::ppoll(watched ? &terminal : nullptr, watched ? 1 : 0, &timeout, &outside);
    // A terminal that has hung up says so with POLLIN as well, since a read no longer waits: the
    // hang-up alone decides, so later waits sleep their whole time in place of looking again.
    const short ended = POLLHUP | POLLERR | POLLNVAL;
    if (ready > 0 && (terminal.revents & ended) != 0) hungUp_ = true;
  }
  ::pthread_sigmask(SIG_SETMASK, &outside, nullptr);
}

}  // namespace ridizudi
