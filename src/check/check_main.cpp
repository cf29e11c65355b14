// ridizudi-check [FILE]: what the program will make of a data file (RIDIZUDI.TXT by default).
#include <iostream>
#include <new>
#include <span>
#include <string>

#include "app/datafile.h"
#include "check/check_program.h"
#include "cli/directory.h"
#include "cli/options.h"
#include "cli/out_of_memory.h"
#include "cli/programs.h"
#include "cli/standard_streams.h"
#include "files/filesystem.h"

namespace {

constexpr const ridizudi::cli::Program& kProgram = ridizudi::cli::kRidizudiCheck;

int checkFromArguments(int argc, char** argv) {
  const std::span<const char* const> arguments(argv + 1, static_cast<std::size_t>(argc - 1));
  const ridizudi::cli::Options options = ridizudi::cli::readOptions(arguments, kProgram);
  if (options.request != ridizudi::cli::Request::Run) {
    return ridizudi::cli::answer(options, kProgram);
  }
  if (options.words.size() > 1) {
    std::cerr << kProgram.name << ": one file is checked at a time, and " << options.words.size()
              << " were given\n"
              << kProgram.usage;
    return ridizudi::cli::kCheckTroubleStatus;
  }
  if (const int status = ridizudi::cli::enterDirectories(options, kProgram); status != 0) {
    return status;
  }
  ridizudi::cli::openClosedStandardDescriptors();
  const std::string path =
      options.words.empty() ? std::string(ridizudi::kDataFileName) : options.words.front();
  return ridizudi::check::checkAndReport(path, ridizudi::realFileSystem(), options.codePage);
}

}  // namespace

int main(int argc, char** argv) {
  ridizudi::cli::endOnOutOfMemoryWith(kProgram, ridizudi::cli::kCheckTroubleStatus);
  try {
    return checkFromArguments(argc, argv);
  } catch (const std::bad_alloc&) {
    ridizudi::cli::tellOutOfMemory(kProgram);  // before a file was named
    return ridizudi::cli::kCheckTroubleStatus;
  }
}
