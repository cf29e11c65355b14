// The program: one run from the notice screen to the end.
#pragma once

#include <string>

#include "console/console.h"
#include "files/filesystem.h"

namespace ridizudi {

// The exit status of a run in which memory ran out, whatever it showed; std::bad_alloc leaves run
// when memory runs out again and again as the run ends on it.
constexpr int kOutOfMemoryStatus = 3;

// Runs the program once with its files in `directory`, reached through `fs`; returns the exit
// status: 0, or kOutOfMemoryStatus.
int run(Console& console, const std::string& directory, FileSystem& fs = realFileSystem());

}  // namespace ridizudi
