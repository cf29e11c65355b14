// ridizudi-check [FILE]: what the program will make of a data file (RIDIZUDI.TXT by default).
#include <iostream>
#include <span>
#include <string>

#include "app/datafile.h"
#include "check/datafile_check.h"
#include "cli/directory.h"
#include "cli/options.h"
#include "cli/programs.h"
#include "cli/standard_streams.h"

namespace {

constexpr const ridizudi::cli::Program& kProgram = ridizudi::cli::kRidizudiCheck;

}  // namespace

int main(int argc, char** argv) {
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
  const ridizudi::check::CheckResult result = ridizudi::check::checkDataFile(path, path);
  if (!result.readable) {
    std::cerr << kProgram.name << ": " << path << ": " << result.failure << '\n';
    return ridizudi::check::exitStatus(result);
  }
  // A file of the same name in other letters may have been read in its place.
  const int error = ridizudi::cli::writeToStandardOutput(
      ridizudi::check::reportText(result, result.readName.empty() ? path : result.readName));
  return error != 0 ? ridizudi::cli::finishOutput(kProgram, error)
                    : ridizudi::check::exitStatus(result);
}
