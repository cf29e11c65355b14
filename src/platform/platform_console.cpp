/*
 * Builds the session first, as the console takes its keyboard, speaker and present callback from
 * it.
 */
#include "platform/platform_console.h"

namespace ridizudi {

PlatformConsole::PlatformConsole(bool pcColours)
    : session(pcColours),
      console(session.keyboard(), clock, session.speaker(),
              [this](const TextScreen& screen) { session.present(screen); }) {
  console.drawn = session.mode() == OutputMode::Drawn;
}

}  // namespace ridizudi
