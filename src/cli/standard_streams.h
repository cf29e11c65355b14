// Standard input, output and error as both programs need them: open, and a failed write told.
#pragma once

#include <csignal>
#include <string_view>

#include "cli/options.h"

namespace ridizudi::cli {

// Opens each of descriptors 0, 1 and 2 that is closed on /dev/null, before the program opens a
// file that could otherwise take its number. A closed standard output is opened for reading only,
// so that writing to it still fails ("Bad file descriptor").
void openClosedStandardDescriptors();

// Writes every byte of `text` to standard output; 0, or the errno of the write that failed.
int writeToStandardOutput(std::string_view text);

// The status of a program whose reader has gone, as a shell shows one that SIGPIPE ended.
inline constexpr int kReaderGoneStatus = 128 + SIGPIPE;

// The exit status after the program's output: 0 when it was written (error 0); kReaderGoneStatus,
// quietly, when its reader had gone (EPIPE); otherwise "NAME: standard output: REASON" on standard
// error, and the program's status for it.
int finishOutput(const Program& program, int error);

}  // namespace ridizudi::cli
