#include "cli/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace ridizudi::cli {

namespace {

constexpr const char* kNullDevice = "/dev/null";

struct StandardDescriptor {
  int fd;
  int openFlags;
};

constexpr StandardDescriptor kStandardDescriptors[] = {
    {STDIN_FILENO, O_RDONLY},
    {STDOUT_FILENO, O_RDONLY},  // read only: the program's writes to it fail as on a closed one
    {STDERR_FILENO, O_WRONLY},
};

bool isClosed(int fd) {
  return ::fcntl(fd, F_GETFD) == -1 && errno == EBADF;
}

}  // namespace

void openClosedStandardDescriptors() {
  // In order from 0, so that the lowest free number open gives is the one that is closed.
  for (const StandardDescriptor& standard : kStandardDescriptors) {
    if (!isClosed(standard.fd)) continue;
    const int opened = ::open(kNullDevice, standard.openFlags);
    if (opened >= 0 && opened != standard.fd) {
      ::dup2(opened, standard.fd);
      ::close(opened);
    }
  }
}

int writeToStandardOutput(std::string_view text) {
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    return errno != 0 ? errno : EIO;
  }
  return 0;
}

// A deliberate change: an output that could not be written used to end as a success, silently.
int finishOutput(const Program& program, int error) {
  if (error == 0) return 0;
  // A reader that stops early (ridizudi | head -1) is no failure to tell: filters end quietly.
  if (error == EPIPE) return kReaderGoneStatus;
  const std::string line =
      std::string(program.name) + ": standard output: " + std::strerror(error) + "\n";
  std::fputs(line.c_str(), stderr);
  return program.outputFailedStatus;
}

}  // namespace ridizudi::cli
