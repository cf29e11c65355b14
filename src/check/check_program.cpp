#include "check/check_program.h"

#include <iostream>
#include <new>

#include "check/datafile_check.h"
#include "cli/out_of_memory.h"
#include "cli/programs.h"
#include "cli/standard_streams.h"

namespace ridizudi::check {

namespace {

constexpr const cli::Program& kProgram = cli::kRidizudiCheck;

int checkAndReportOrThrow(const std::string& path, FileSystem& fs,
                          std::optional<CodePage> codePage) {
  const CheckResult result =
      checkDataFile(path, path, static_cast<std::int64_t>(kLargestPointer), fs, codePage);
  if (!result.readable) {
    std::cerr << kProgram.name << ": " << path << ": " << result.failure << '\n';
    return exitStatus(result);
  }
  // A file of the same name in other letters may have been read in its place.
  const int error = cli::writeToStandardOutput(
      reportText(result, result.readName.empty() ? path : result.readName));
  return error != 0 ? cli::finishOutput(kProgram, error) : exitStatus(result);
}

}  // namespace

int checkAndReport(const std::string& path, FileSystem& fs, std::optional<CodePage> codePage) {
  try {
    return checkAndReportOrThrow(path, fs, codePage);
  } catch (const std::bad_alloc&) {
    cli::tellOutOfMemory(kProgram, path);
    return cli::kCheckTroubleStatus;
  }
}

}  // namespace ridizudi::check
