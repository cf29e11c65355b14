#include "platform/raw_mode.h"

#include <csignal>

#include "platform/tty_device.h"

namespace ridizudi {

namespace {

// What the signal handlers need; `held` is set only once the rest is filled in.
struct HeldSettings {
  int fd = -1;
  termios original{};
  termios raw{};
};
HeldSettings gHeld;
volatile sig_atomic_t gHolding = 0;
volatile sig_atomic_t gApplied = 0;  // the raw settings are on the terminal now

// The settings found are put back only by the terminal's foreground: a background process that
// changes them is stopped, and would undo whatever the shell holding the terminal has set.
void restoreIfApplied() {
  if (!gHolding || !gApplied || !inForeground(gHeld.fd)) return;
  ::tcsetattr(gHeld.fd, TCSANOW, &gHeld.original);
  gApplied = 0;
}

}  // namespace

termios rawFrom(const termios& original) {
  termios raw = original;
  raw.c_lflag &= ~(ICANON | ECHO | ECHOE | ECHOK | ECHONL | IEXTEN);
  raw.c_lflag |= ISIG | NOFLSH;  // Ctrl-C is the break request; typed keys survive it
  raw.c_iflag &= ~(ICRNL | INLCR | IGNCR | IXON | ISTRIP);  // Enter reads 13, Ctrl-S is a key
  raw.c_oflag &= ~OPOST;  // a line end is what the renderer writes, not a CR added to it
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  return raw;
}

RawMode::RawMode(int ttyFd) : fd_(ttyFd) {
  claim();
}

RawMode::~RawMode() {
  if (!holding_) return;
  restoreIfApplied();
  gHolding = 0;
}

bool RawMode::claim() {
  if (gApplied || !inForeground(fd_)) return false;
  if (!holding_) {
    termios original{};
    if (::tcgetattr(fd_, &original) != 0) return false;
    gHeld = HeldSettings{fd_, original, rawFrom(original)};
    gHolding = 1;
    holding_ = true;
  }
  // TCSANOW: the change must not wait for output nor drop the keys already typed.
  if (::tcsetattr(fd_, TCSANOW, &gHeld.raw) != 0) return false;
  gApplied = 1;
  return true;
}

bool RawMode::applied() const {
  return holding_ && gApplied;
}

void restoreTermiosNow() {
  restoreIfApplied();
}

// Continued in the background, the terminal is not ours: the shell holding it has its own
// settings on it, and claim takes raw mode again once the program is in the foreground.
void reapplyRawNow() {
  if (!gHolding) return;
  if (inForeground(gHeld.fd)) {
    ::tcsetattr(gHeld.fd, TCSANOW, &gHeld.raw);
    gApplied = 1;
  } else {
    gApplied = 0;
  }
}

}  // namespace ridizudi
