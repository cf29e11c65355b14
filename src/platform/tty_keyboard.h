// The keyboard of the controlling terminal: whatever has been typed, read without waiting.
#pragma once

#include "platform/keys.h"

namespace ridizudi {

class TtyKeyboard : public Keyboard {
 public:
  // `ttyFd` is the controlling terminal, or -1: then there are never any keys.
  explicit TtyKeyboard(int ttyFd) : fd_(ttyFd) {}

  std::optional<KeyPress> takeKey() override;
  bool takeBreak() override;

 private:
  // Moves one byte from the terminal into the decoder; false when none is waiting.
  bool readByte();

  int fd_;
  KeyDecoder decoder_;
};

}  // namespace ridizudi
