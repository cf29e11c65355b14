// The console of a real run: the terminal session, the real clock, and the console wired to them.
#pragma once

#include "platform/clock.h"
#include "platform/session.h"

namespace ridizudi {

struct PlatformConsole {
  // pcColours: the exact PC palette in place of the terminal's own colours.
  explicit PlatformConsole(bool pcColours = false);
  PlatformConsole(const PlatformConsole&) = delete;
  PlatformConsole& operator=(const PlatformConsole&) = delete;

  // The final screen shown and the terminal given back; 0, or the errno of a text form that
  // could not be written.
  int end() { return session.end(console.screen); }

  TerminalSession session;
  RealClock clock;
  Console console;
};

}  // namespace ridizudi
