// The keyboard of the controlling terminal: whatever has been typed, read without waiting, and a
// wait that sleeps until a key comes.
#pragma once

#include "platform/keys.h"
#include "platform/raw_mode.h"
#include "platform/signals.h"

namespace ridizudi {

// How long the rest of a key's bytes may take once its first byte has come, as over a slow link;
// a sequence that stops for longer is taken as it stands.
constexpr double kRestOfKeySeconds = 0.05;

class TtyKeyboard : public Keyboard {
 public:
  // `ttyFd` is the controlling terminal, or -1: then there are never any keys. The break request
  // is the marks' break; `rawMode` says whether keys come as they are typed.
  TtyKeyboard(int ttyFd, SignalMarks& marks, const RawMode& rawMode)
      : fd_(ttyFd), marks_(marks), rawMode_(rawMode) {}

  std::optional<KeyPress> takeKey() override;
  bool takeBreak() override;
  // Sleeps in one wait on the terminal; any mark set, or the signal that sets one, ends it.
  void waitForKey(double seconds) override;

 private:
  // Moves one byte from the terminal into the decoder; false when none is waiting.
  bool readByte();
  // Whether bytes came within `seconds`.
  bool inputWithin(double seconds);

  int fd_;
  SignalMarks& marks_;
  const RawMode& rawMode_;
  bool hungUp_ = false;  // the terminal is gone: nothing more can come from it
  KeyDecoder decoder_;
};

}  // namespace ridizudi
