// Failures of the primitives, the run's one error trap, the message catalogue and the texts a
// run ends with. The trap knows values and errors only: the console writes the texts (console.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/runerror.h"
#include "console/values.h"

namespace ridizudi {

// The catalogue text of a code; "Unprintable error" for a code not in it.
std::string_view errorMessage(int code);

// What stands in place of a location when a failure comes before the first step.
constexpr std::string_view kNoLineNumber = "Internal Error - No Line Number";

// How a run uses the trap: the program sets a handler before the steps it guards and enters each
// step's location as the step begins. A primitive that fails throws RunError (runerror.h); the
// program catches it where the handler was made active and asks takeFailure who takes it:
//   ByHandler     the handler's work runs, and ends with resumeAt (or a jump to the end step);
//   Fatal         writeFatal(console.screen, error, trap); then, when trap.location is set, the
//                 end sequence; without one the run stops at once with stopAtOnce;
//   Unreportable  writeUnreportable, and the run stops.
// The writing and the stops are the console's (console.h); the exit status is 0 unless memory ran
// out (the driver's).

// Handlers are the program's own; the trap only knows whether one is set.
using HandlerId = int;
constexpr HandlerId kNoHandler = 0;

struct ErrorTrap {
  HandlerId handler = kNoHandler;
  bool inHandler = false;  // a failure has been taken and its handler has not resumed yet
  int lastCode = 0;        // the last failure a handler took; kept for the rest of the run
  std::uint16_t lastLocation = 0;
  std::optional<std::uint16_t> location;  // the step now running; none before the first step
};

// Makes `location` the current one; nothing else changes. Inline: a step is entered for every
// line the program reads.
inline void enterStep(ErrorTrap& trap, std::uint16_t location) {
  trap.location = location;
}
// Replaces the active handler, also while one is in progress; the last failure stays.
void setHandler(ErrorTrap& trap, HandlerId handler);

enum class Taken {
  ByHandler,     // recorded as the last failure; the active handler runs now
  Fatal,         // no handler may take it: write the fatal message, then the end sequence
  Unreportable,  // no location entered yet: writeUnreportable, and stop
};
// Stamps the current location on the failure (0 when there is none) and decides who takes it:
// Fatal while a handler is in progress or none is set, else Unreportable before the first step,
// else ByHandler, which records it as the last failure and puts the trap in its handler.
Taken takeFailure(ErrorTrap& trap, RunError& error);

// Ends the handler in progress; raises 20 when no handler is in progress.
void resumeAt(ErrorTrap& trap);

int lastCode(const ErrorTrap& trap);
// The last failure's location as an exact whole number 0 to 65535, never negative.
Single lastLocation(const ErrorTrap& trap);

// The fatal message's text: the catalogue text, " in line ", the location in decimal digits, or
// kNoLineNumber in place of a location that is none.
std::string fatalMessage(int code, std::optional<std::uint16_t> location);

}  // namespace ridizudi
