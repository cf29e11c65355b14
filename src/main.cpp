// The program: the real terminal, keyboard, clock and speaker wired into one run.
#include <exception>
#include <iostream>
#include <string>

#include "app/driver.h"
#include "platform/clock.h"
#include "platform/session.h"

namespace {

constexpr const char* kDataDirectory = ".";  // the data and pointer files are in the current one

}  // namespace

int main() {
  int status = 0;
  std::string internalError;
  {
    ridizudi::TerminalSession session;
    ridizudi::RealClock clock;
    ridizudi::Console console(
        session.keyboard(), clock, session.speaker(),
        [&session](const ridizudi::TextScreen& screen) { session.present(screen); });
    try {
      status = ridizudi::run(console, kDataDirectory);
    } catch (const std::exception& error) {
      internalError = error.what();  // reported once the terminal is back to normal
    } catch (...) {
      internalError = "unexpected failure";
    }
    session.end(console.screen);
  }
  if (!internalError.empty()) std::cerr << "ridizudi: " << internalError << '\n';
  return status;
}
