// ridizudi-check [FILE]: what the program will make of a data file (RIDIZUDI.TXT by default).
#include <iostream>
#include <string>

#include "app/datafile.h"
#include "check/datafile_check.h"

namespace {

constexpr const char* kUsage =
    "usage: ridizudi-check [FILE]\n"
    "Reads FILE (RIDIZUDI.TXT by default) as ridizudi does and tells what the program will make\n"
    "of it, line by line; exits with 0 without findings, 1 with findings, 2 when it cannot read\n"
    "the file. See ridizudi-check(1).\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::cout << kUsage;
    return 0;
  }
  if (argc > 2) {
    std::cerr << kUsage;
    return 2;
  }
  const std::string path = argc == 2 ? argv[1] : std::string(ridizudi::kDataFileName);
  const ridizudi::check::CheckResult result = ridizudi::check::checkDataFile(path, path);
  if (!result.readable) {
    std::cerr << "ridizudi-check: " << path << ": " << result.failure << '\n';
  } else {
    // A file of the same name in other letters may have been read in its place.
    std::cout << ridizudi::check::reportText(result,
                                             result.readName.empty() ? path : result.readName);
  }
  return ridizudi::check::exitStatus(result);
}
