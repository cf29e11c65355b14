// The program: one run from the notice screen to the end.
#pragma once

#include <string>

#include "console/console.h"

namespace ridizudi {

// Runs the program once with its files in `directory`; returns the exit status (always 0).
int run(Console& console, const std::string& directory);

}  // namespace ridizudi
