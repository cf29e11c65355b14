// The program: one run from the notice screen to the end.
#pragma once

#include <optional>
#include <string>

#include "console/console.h"
#include "files/filesystem.h"
#include "text/codepage.h"

namespace ridizudi {

// The exit status of a run in which memory ran out, whatever it showed; std::bad_alloc leaves run
// when memory runs out again and again as the run ends on it.
constexpr int kOutOfMemoryStatus = 3;

// Runs the program once with its files in `directory`, reached through `fs`; returns the exit
// status: 0, or kOutOfMemoryStatus. With `codePage` the data file is shown in that page.
int run(Console& console, const std::string& directory, FileSystem& fs = realFileSystem(),
        std::optional<CodePage> codePage = std::nullopt);

}  // namespace ridizudi
