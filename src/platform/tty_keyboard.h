// The keyboard of the controlling terminal: whatever has been typed, read without waiting.
#pragma once

#include "platform/keys.h"
#include "platform/signals.h"

namespace ridizudi {

class TtyKeyboard : public Keyboard {
 public:
  // `ttyFd` is the controlling terminal, or -1: then there are never any keys. The break request
  // comes from `marks`.
  TtyKeyboard(int ttyFd, SignalMarks& marks) : fd_(ttyFd), marks_(marks) {}

  std::optional<KeyPress> takeKey() override;
  bool takeBreak() override;

 private:
  // Moves one byte from the terminal into the decoder; false when none is waiting.
  bool readByte();

  int fd_;
  SignalMarks& marks_;
  KeyDecoder decoder_;
};

}  // namespace ridizudi
