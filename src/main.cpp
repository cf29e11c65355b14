// The program: the real terminal, keyboard, clock and speaker wired into one run.
#include <exception>
#include <iostream>
#include <new>
#include <span>
#include <string>

#include "app/driver.h"
#include "cli/directory.h"
#include "cli/guarded_run.h"
#include "cli/options.h"
#include "cli/out_of_memory.h"
#include "cli/programs.h"
#include "cli/standard_streams.h"
#include "files/filesystem.h"
#include "files/newfile.h"
#include "platform/platform_console.h"
#include "platform/terminal_restore.h"

namespace {

constexpr const char* kDataDirectory = ".";  // the data and pointer files are in the current one

constexpr const ridizudi::cli::Program& kProgram = ridizudi::cli::kRidizudi;

// What the ending signals do, for the runtime's end for want of memory: the terminal given back
// and a new pointer file removed.
void giveBackNow() {
  ridizudi::restoreTerminalNow();
  ridizudi::removePendingNewFilesNow();
}

int runFromArguments(int argc, char** argv) {
  const std::span<const char* const> arguments(argv + 1, static_cast<std::size_t>(argc - 1));
  const ridizudi::cli::Options options = ridizudi::cli::readOptions(arguments, kProgram);
  if (options.request != ridizudi::cli::Request::Run) {
    return ridizudi::cli::answer(options, kProgram);
  }
  if (const int status = ridizudi::cli::enterDirectories(options, kProgram); status != 0) {
    return status;
  }
  ridizudi::cli::openClosedStandardDescriptors();
  int outputError = 0;
  ridizudi::cli::RunEnd end;
  {
    ridizudi::PlatformConsole platform(options.pcColours);
    end = ridizudi::cli::guardedRun(
        [&platform, &options] {
          return ridizudi::run(platform.console, kDataDirectory, ridizudi::realFileSystem(),
                               options.codePage);
        },
        ridizudi::kOutOfMemoryStatus);
    outputError = platform.end();
  }
  // Told once the terminal is back to normal.
  if (!end.failure.empty()) std::cerr << "ridizudi: " << end.failure << '\n';
  const int outputStatus = ridizudi::cli::finishOutput(kProgram, outputError);
  return outputStatus != 0 ? outputStatus : end.status;
}

}  // namespace

int main(int argc, char** argv) {
  ridizudi::cli::endOnOutOfMemoryWith(kProgram, ridizudi::kOutOfMemoryStatus, giveBackNow);
  try {
    return runFromArguments(argc, argv);
  } catch (const std::bad_alloc&) {
    ridizudi::cli::tellOutOfMemory(kProgram);  // before the run, or in telling how it ended
    return ridizudi::kOutOfMemoryStatus;
  }
}
