// ridizudi-check's run once its options are read: the file checked, the report written, the status.
#pragma once

#include <optional>
#include <string>

#include "files/filesystem.h"
#include "text/codepage.h"

namespace ridizudi::check {

// Checks the data file at `path`, reached through `fs`, and writes the report to standard output
// (or why the file cannot be read to standard error); the exit status. Memory that runs out is
// told on standard error, with the status for what keeps the checker from its work. With
// `codePage` the file is read in that page, as the program reads it when given the page.
int checkAndReport(const std::string& path, FileSystem& fs = realFileSystem(),
                   std::optional<CodePage> codePage = std::nullopt);

}  // namespace ridizudi::check
