// Raw input on the controlling terminal while the program runs, and the settings given back.
#pragma once

#include <termios.h>

namespace ridizudi {

// The settings the program reads keys with: no echo, no line editing, reads that never wait,
// Ctrl-C still a signal (the break request), nothing flushed on it. Output is left as it was.
termios rawFrom(const termios& original);

// Takes raw mode on `ttyFd` when it is a terminal this process has in its foreground, and puts
// the settings it found back when it goes. Keys typed before are kept: no flush, ever.
class RawMode {
 public:
  explicit RawMode(int ttyFd);
  ~RawMode();
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;

  bool active() const { return active_; }

 private:
  bool active_ = false;
};

// For the signal paths, async-signal-safe: the settings the live RawMode found, or its raw ones
// again after a resume. Both do nothing while no RawMode is active.
void restoreTermiosNow();
void reapplyRawNow();

}  // namespace ridizudi
