// The keyboard of the controlling terminal: whatever has been typed, read without waiting, and
// waits that sleep until a key or a signal comes.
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
  // Sleeps in one wait that a signal ends, keys not; a mark other than the break's does not keep
  // it from sleeping.
  void waitForBreak(double seconds) override;
  // Characters typed become their codes in the screen's code page.
  void setCodePage(CodePage page) { decoder_.setCodePage(page); }

 private:
  // Moves one byte from the terminal into the decoder; false when none is waiting.
  bool readByte();
  // Whether bytes came within `seconds`.
  bool inputWithin(double seconds);
  // The sleep of both waits: ended by a key only when `keysEndIt`.
  void sleepUntilWoken(double seconds, bool keysEndIt);

  int fd_;
  SignalMarks& marks_;
  const RawMode& rawMode_;
  bool hungUp_ = false;           // the terminal is gone: nothing more can come from it
  bool breakTakenEarly_ = false;  // taken from the marks by a wait, not yet by takeBreak
  KeyDecoder decoder_;
};

}  // namespace ridizudi
