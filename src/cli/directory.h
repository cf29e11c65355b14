// -C DIR: both programs start their work in the directory the user names, as if started there.
#pragma once

#include "cli/options.h"

namespace ridizudi::cli {

// Enters each directory of -C in turn, each taken from the one before, as make does; 0, or
// "NAME: directory DIR: REASON" on standard error and 2 for one that cannot be entered.
int enterDirectories(const Options& options, const Program& program);

}  // namespace ridizudi::cli
