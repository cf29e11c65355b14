// Runs one program once in a pseudo-terminal, as a user's terminal would, and reports how long
// the run took and how much memory it held at most.
//
// Usage: pty_bench_run [-C DIRECTORY] [-k KEYS] [-s ROWSxCOLUMNS] [-t TERM] [-b] -- PROGRAM
//        [ARGUMENT...]
//   -C  the program's working directory (default: the current one)
//   -k  bytes typed on the terminal before the program starts (default: none), such as the key
//       that ends a wait at once
//   -s  the terminal's size (default: 80x25)
//   -t  the TERM the program runs with (default: xterm-256color)
//   -b  also print how many bytes the program wrote to the terminal
// The program runs as the leader of a new session whose controlling terminal is the
// pseudo-terminal, in the terminal's usual settings; everything it writes there is read and
// counted as it comes. Prints one line: the wall time in seconds from just before the start to
// the end of its output and its exit, the peak resident set in KiB (wait4's ru_maxrss), the wait
// status, and with -b the bytes written (as they came out of the terminal).
// Exits 0 when the run could be made, whatever the program's own status; 2 on bad usage.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kExecFailed = 127;
constexpr std::size_t kDrainChunk = 64 * 1024;

struct Options {
  std::string directory = ".";
  std::string typedAhead;
  unsigned short rows = 25;
  unsigned short columns = 80;
  std::string term = "xterm-256color";
  bool countBytes = false;
  std::vector<char*> command;  // the program and its arguments, then a null pointer
};

[[noreturn]] void usage() {
  std::fprintf(stderr,
               "usage: pty_bench_run [-C DIRECTORY] [-k KEYS] [-s ROWSxCOLUMNS] [-t TERM] [-b] -- "
               "PROGRAM [ARGUMENT...]\n");
  std::exit(2);
}

[[noreturn]] void failed(const char* what) {
  std::fprintf(stderr, "pty_bench_run: %s: %s\n", what, std::strerror(errno));
  std::exit(1);
}

Options parse(int argc, char** argv) {
  Options options;
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (std::strcmp(argv[i], "-b") == 0) {
      options.countBytes = true;
      continue;
    }
    if (i + 1 >= argc) usage();
    const std::string flag = argv[i];
    const char* value = argv[++i];
    if (flag == "-C") {
      options.directory = value;
    } else if (flag == "-k") {
      options.typedAhead = value;
    } else if (flag == "-t") {
      options.term = value;
    } else if (flag == "-s") {
      unsigned rows = 0;
      unsigned columns = 0;
      if (std::sscanf(value, "%ux%u", &rows, &columns) != 2 || rows == 0 || columns == 0) usage();
      options.rows = static_cast<unsigned short>(rows);
      options.columns = static_cast<unsigned short>(columns);
    } else {
      usage();
    }
  }
  if (i + 1 >= argc) usage();
  for (++i; i < argc; ++i) options.command.push_back(argv[i]);
  options.command.push_back(nullptr);
  return options;
}

// In the child: the pseudo-terminal becomes the controlling terminal and the standard streams.
[[noreturn]] void startProgram(const Options& options, int slave) {
  ::setsid();
  ::ioctl(slave, TIOCSCTTY, 0);
  ::dup2(slave, STDIN_FILENO);
  ::dup2(slave, STDOUT_FILENO);
  ::dup2(slave, STDERR_FILENO);
  if (slave > STDERR_FILENO) ::close(slave);
  ::setenv("TERM", options.term.c_str(), 1);
  if (::chdir(options.directory.c_str()) == 0) ::execvp(options.command[0], options.command.data());
  std::perror("pty_bench_run: cannot start the program");
  ::_exit(kExecFailed);
}

// Reads and drops what the program writes until no one holds the terminal's other side; how
// many bytes that was.
std::size_t drain(int master) {
  std::vector<char> sink(kDrainChunk);
  std::size_t total = 0;
  for (;;) {
    const ssize_t got = ::read(master, sink.data(), sink.size());
    if (got > 0) {
      total += static_cast<std::size_t>(got);
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    return total;  // EIO once the program and all it started have closed the terminal
  }
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse(argc, argv);
  winsize size{};
  size.ws_row = options.rows;
  size.ws_col = options.columns;
  int master = -1;
  int slave = -1;
  if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) failed("openpty");
  ::fcntl(master, F_SETFD, FD_CLOEXEC);
  // Typed ahead: the bytes wait in the terminal's input for the program's first read.
  if (!options.typedAhead.empty() &&
      ::write(master, options.typedAhead.data(), options.typedAhead.size()) < 0) {
    failed("typing ahead");
  }

  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child < 0) failed("fork");
  if (child == 0) {
    ::close(master);
    startProgram(options, slave);
  }
  ::close(slave);
  const std::size_t written = drain(master);
  int status = 0;
  rusage usage{};
  while (::wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR) failed("wait4");
  }
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
  ::close(master);
  std::printf("%.6f %ld %d", wall.count(), usage.ru_maxrss, status);
  if (options.countBytes) std::printf(" %zu", written);
  std::printf("\n");
  return 0;
}
