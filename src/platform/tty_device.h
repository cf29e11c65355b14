// The controlling terminal as a descriptor, and what the program asks of a terminal device.
#pragma once

#include "platform/terminal_size.h"

namespace ridizudi {

// Owns one descriptor and closes it; -1 holds none.
class UniqueFd {
 public:
  explicit UniqueFd(int fd = -1) : fd_(fd) {}
  ~UniqueFd();
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// "/dev/tty" for reading and writing, non-blocking, not inherited; -1 without a controlling
// terminal. Its own open file, so the non-blocking flag never reaches the shell's descriptors.
int openControllingTerminal();

// Whether this process is in the terminal's foreground: only then may it read keys or change
// the settings without being stopped.
bool inForeground(int ttyFd);

// The terminal's rows and columns; the model's size when the terminal does not say.
TerminalSize terminalSize(int fd);

}  // namespace ridizudi
