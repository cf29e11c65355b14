// ridizudi-check [FILE]: what the program will make of a data file (RIDIZUDI.TXT by default).
#include <iostream>
#include <string>

#include "app/datafile.h"
#include "check/datafile_check.h"

int main(int argc, char** argv) {
  if (argc > 2) {
    std::cerr << "usage: ridizudi-check [FILE]\n";
    return 2;
  }
  const std::string path = argc == 2 ? argv[1] : std::string(ridizudi::kDataFileName);
  const ridizudi::check::CheckResult result = ridizudi::check::checkDataFile(path, path);
  if (!result.readable) {
    std::cerr << "ridizudi-check: " << path << ": " << result.failure << '\n';
  } else {
    std::cout << ridizudi::check::reportText(result, path);
  }
  return ridizudi::check::exitStatus(result);
}
