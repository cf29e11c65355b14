#include "cli/directory.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace ridizudi::cli {

namespace {

constexpr int kNoDirectoryStatus = 2;  // as a misuse: the program has not begun its work

}  // namespace

int enterDirectories(const Options& options, const Program& program) {
  for (const std::string& directory : options.directories) {
    if (::chdir(directory.c_str()) == 0) continue;
    const std::string line =
        std::string(program.name) + ": directory " + directory + ": " + std::strerror(errno) + "\n";
    std::fputs(line.c_str(), stderr);
    return kNoDirectoryStatus;
  }
  return 0;
}

}  // namespace ridizudi::cli
