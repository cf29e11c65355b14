// The program: one run from the notice screen to the end.
#pragma once

#include <string>

#include "console/console.h"
#include "console/filesystem.h"

namespace ridizudi {

// Runs the program once with its files in `directory`, reached through `fs`; returns the exit
// status (always 0).
int run(Console& console, const std::string& directory, FileSystem& fs = realFileSystem());

}  // namespace ridizudi
