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

}  // namespace

termios rawFrom(const termios& original) {
  termios raw = original;
  raw.c_lflag &= ~(ICANON | ECHO | ECHOE | ECHOK | ECHONL | IEXTEN);
  raw.c_lflag |= ISIG | NOFLSH;  // Ctrl-C is the break request; typed keys survive it
  raw.c_iflag &= ~(ICRNL | INLCR | IGNCR | IXON | ISTRIP);  // Enter reads 13, Ctrl-S is a key
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  return raw;
}

RawMode::RawMode(int ttyFd) {
  if (!inForeground(ttyFd)) return;
  termios original{};
  if (::tcgetattr(ttyFd, &original) != 0) return;
  const termios raw = rawFrom(original);
  gHeld = HeldSettings{ttyFd, original, raw};
  gHolding = 1;
  // TCSANOW: the change must not wait for output nor drop the keys already typed.
  if (::tcsetattr(ttyFd, TCSANOW, &raw) != 0) {
    gHolding = 0;
    return;
  }
  active_ = true;
}

RawMode::~RawMode() {
  if (!active_) return;
  gHolding = 0;
  ::tcsetattr(gHeld.fd, TCSANOW, &gHeld.original);
}

void restoreTermiosNow() {
  if (gHolding) ::tcsetattr(gHeld.fd, TCSANOW, &gHeld.original);
}

// Continued in the background, the terminal is not ours yet: the resume in the foreground takes it.
void reapplyRawNow() {
  if (gHolding && inForeground(gHeld.fd)) ::tcsetattr(gHeld.fd, TCSANOW, &gHeld.raw);
}

}  // namespace ridizudi
