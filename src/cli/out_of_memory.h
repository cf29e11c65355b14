// Memory that runs out, as both programs tell it where no screen or report can: one line on
// standard error and the program's status for it.
#pragma once

#include <string_view>

#include "cli/options.h"

namespace ridizudi::cli {

constexpr std::string_view kOutOfMemory = "out of memory";

// Writes "NAME: out of memory" (with "WHAT: " before the reason when given) on standard error,
// with no memory of its own.
void tellOutOfMemory(const Program& program, std::string_view what = {});

// From now on, when the runtime ends the program for want of the memory to make an exception (no
// exception is in flight then), `giveBack` runs (when given), the line above is written and the
// program exits with `status`; every other end of that kind aborts as before.
void endOnOutOfMemoryWith(const Program& program, int status, void (*giveBack)() = nullptr);

}  // namespace ridizudi::cli
