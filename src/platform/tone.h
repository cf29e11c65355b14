// The beep: a real tone on a Linux virtual console, a terminal bell anywhere else.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"

namespace ridizudi {

// The bytes that sound a tone: on the console its pitch and length, then the bell; elsewhere the
// bell alone.
std::string toneBytes(int hertz, double seconds, bool linuxConsole);
// The bytes that cut a sounding tone off; empty where a bell cannot be stopped.
std::string_view cutOffBytes(bool linuxConsole);
// The bytes that give the console its usual bell back after a tone; empty elsewhere.
std::string_view usualBellBytes(bool linuxConsole);
// Both: what silencing a tone that is still sounding writes.
std::string silenceBytes(bool linuxConsole);

// Writes the tone's bytes to the terminal descriptor (-1: no terminal, no sound). Only one lives
// at a time, so that the break request can silence it from its signal handler.
class TerminalSpeaker : public Speaker {
 public:
  TerminalSpeaker(int fd, bool linuxConsole);
  ~TerminalSpeaker() override;
  TerminalSpeaker(const TerminalSpeaker&) = delete;
  TerminalSpeaker& operator=(const TerminalSpeaker&) = delete;

  void startTone(int hertz, double seconds) override;
  void silence() override;
};

// Async-signal-safe: silences the live speaker's tone, if one was started and not yet silenced;
// one already past its end only gets the usual bell back.
void silenceToneNow();

}  // namespace ridizudi
