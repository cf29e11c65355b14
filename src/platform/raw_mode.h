// Raw input on the controlling terminal while the program runs, and the settings given back.
#pragma once

#include <termios.h>

namespace ridizudi {

// The settings the program reads keys with: no echo, no line editing, reads that never wait,
// Ctrl-C still a signal (the break request), nothing flushed on it; output written as it is, no
// CR added before a line feed (the renderer's bytes are right either way).
termios rawFrom(const termios& original);

// Raw mode on `ttyFd` whenever this process has the terminal in its foreground; the settings it
// found first are put back when it goes. Keys typed before are kept: no flush, ever.
class RawMode {
 public:
  // Takes raw mode at once when in the foreground.
  explicit RawMode(int ttyFd);
  ~RawMode();
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;

  // Takes raw mode if it is not on the terminal and the process now has the foreground (started
  // in the background, or continued there and brought back without a signal). True when it did:
  // the shell had the terminal in between.
  bool claim();
  bool holding() const { return holding_; }
  // Whether the raw settings are on the terminal now, so keys come as they are typed.
  bool applied() const;

 private:
  int fd_;
  bool holding_ = false;  // the settings found are kept, to be put back
};

// For the signal paths, async-signal-safe: the settings the live RawMode found, or its raw ones
// again after a resume. Both do nothing while no RawMode holds settings, and neither touches a
// terminal the process is not in the foreground of.
void restoreTermiosNow();
void reapplyRawNow();

}  // namespace ridizudi
