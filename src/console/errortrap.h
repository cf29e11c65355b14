// Failures of the primitives, the run's one error trap, the message catalogue and the end of a run.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "console/runerror.h"
#include "console/values.h"

namespace ridizudi {

class Console;
class TextScreen;
struct FileTable;

// The catalogue text of a code; "Unprintable error" for a code not in it.
std::string_view errorMessage(int code);

// Handlers are the program's own; the trap only knows whether one is set.
using HandlerId = int;
constexpr HandlerId kNoHandler = 0;

struct ErrorTrap {
  HandlerId handler = kNoHandler;
  bool inHandler = false;
  int lastCode = 0;
  std::uint16_t lastLocation = 0;
  std::optional<std::uint16_t> location;  // the step now running; none before the first step
};

void enterStep(ErrorTrap& trap, std::uint16_t location);
void setHandler(ErrorTrap& trap, HandlerId handler);

enum class Taken {
  ByHandler,     // recorded as the last failure; the active handler runs now
  Fatal,         // no handler may take it: write the fatal message, then the end sequence
  Unreportable,  // no location entered yet: writeUnreportable, and stop
};
// Stamps the current location on the failure and decides who takes it.
Taken takeFailure(ErrorTrap& trap, RunError& error);

// Ends the handler in progress; raises 20 when no handler is in progress.
void resumeAt(ErrorTrap& trap);

int lastCode(const ErrorTrap& trap);
Single lastLocation(const ErrorTrap& trap);

// The fatal message: a new line, the catalogue text, " in line ", the location, a new line;
// through putChar, with no fit test.
void writeFatal(TextScreen& screen, const RunError& error);
// "Internal Error - No Line Number" and a new line, the tone cut off, the cursor shown.
void writeUnreportable(Console& console);

// The end sequence: the console's final line end, then every open file closed, most recent first.
// A close that fails raises; that file counts as closed, so calling again completes the rest.
void endSequence(Console& console, FileTable& files);

}  // namespace ridizudi
