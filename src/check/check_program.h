// ridizudi-check's run once its options are read: the file checked, the report written, the status.
#pragma once

#include <string>

#include "files/filesystem.h"

namespace ridizudi::check {

// Checks the data file at `path`, reached through `fs`, and writes the report to standard output
// (or why the file cannot be read to standard error); the exit status. Memory that runs out is
// told on standard error, with the status for what keeps the checker from its work.
int checkAndReport(const std::string& path, FileSystem& fs = realFileSystem());

}  // namespace ridizudi::check
