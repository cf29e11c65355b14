// The notice wait on a real pseudo-terminal, beside a reference program that blocks in poll() on
// its terminal: with no key, the wake-ups (voluntary context switches) and the CPU time of the
// whole run, and of the wait alone (the whole run less a run whose wait a key typed ahead ends at
// once); with a key typed one second into the wait, the time from the key to the last byte of the
// final screen. Rounds of the two programs interleave; each figure is a median.
// Usage: wait_bench DATA-FILE [KEY-ROUNDS [IDLE-ROUNDS]]
// The program and the reference are the ones built beside this benchmark. They run in a fresh
// directory on /dev/shm where there is one, so that the pointer file's sync costs no disk time.
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned short kRows = 25;
constexpr unsigned short kColumns = 80;
constexpr auto kKeyIntoTheWait = std::chrono::seconds(1);
constexpr int kReadPollMs = 5;
constexpr int kDefaultKeyRounds = 15;
constexpr int kDefaultIdleRounds = 3;

struct Round {
  long wakeUps = 0;
  double cpuMs = 0;
  double latencyMs = 0;
};

double millisecondsOf(const timeval& t) {
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
}

enum class Key { None, TypedAhead, OneSecondIn };

// One run of `program` in `directory` on an 80 x 25 pseudo-terminal, its output read as it
// comes, with a key typed before it starts, a second after its first output, or none.
Round runOnce(const std::string& program, const std::string& directory, Key key) {
  int master = -1;
  winsize size{kRows, kColumns, 0, 0};
  const pid_t child = ::forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) throw std::runtime_error("forkpty failed");
  if (child == 0) {
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    ::setenv("TERM", "xterm-256color", 1);
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (key == Key::TypedAhead && ::write(master, "x", 1) != 1) {
    throw std::runtime_error("cannot type the key");
  }
  std::optional<Clock::time_point> firstOutputAt, typedAt;
  Clock::time_point lastOutputAt{};
  for (;;) {
    pollfd output{master, POLLIN, 0};
    ::poll(&output, 1, kReadPollMs);
    const Clock::time_point now = Clock::now();
    if ((output.revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      char buffer[4096];
      const ssize_t got = ::read(master, buffer, sizeof buffer);
      if (got <= 0 && !(got < 0 && errno == EINTR)) break;  // the program has let go of it
      if (got > 0) {
        lastOutputAt = now;
        if (!firstOutputAt) firstOutputAt = now;
      }
    }
    if (key == Key::OneSecondIn && !typedAt && firstOutputAt &&
        now - *firstOutputAt >= kKeyIntoTheWait) {
      if (::write(master, "x", 1) != 1) throw std::runtime_error("cannot type the key");
      typedAt = Clock::now();
    }
  }
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  ::close(master);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error(program + " did not end normally");
  }
  Round round;
  round.wakeUps = usage.ru_nvcsw;
  round.cpuMs = millisecondsOf(usage.ru_utime) + millisecondsOf(usage.ru_stime);
  if (typedAt) {
    round.latencyMs = std::chrono::duration<double, std::milli>(lastOutputAt - *typedAt).count();
  }
  return round;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// A reference too small for the clock of rusage to tell from nothing has no ratio.
void printFigure(const char* name, double ours, double reference, const char* target) {
  if (reference > 0) {
    std::printf("%-36s %8.2f %8.2f  %6.2f   %s\n", name, ours, reference, ours / reference, target);
  } else {
    std::printf("%-36s %8.2f %8.2f  %6s   %s\n", name, ours, reference, "-", target);
  }
}

std::string freshDirectory() {
  const std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
  std::string pattern = base + "/ridizudi-wait-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: wait_bench DATA-FILE [KEY-ROUNDS [IDLE-ROUNDS]]\n");
    return 2;
  }
  const int keyRounds = argc > 2 ? std::atoi(argv[2]) : kDefaultKeyRounds;
  const int idleRounds = argc > 3 ? std::atoi(argv[3]) : kDefaultIdleRounds;
  const std::string ours = RIDIZUDI_BINARY;
  const std::string reference = WAIT_REFERENCE;
  const std::string directory = freshDirectory();
  try {
    std::filesystem::copy_file(argv[1], directory + "/RIDIZUDI.TXT");
    // Per program: wake-ups and CPU of runs without a key and with a key typed ahead, and the
    // latencies of a key typed during the wait.
    struct Figures {
      std::string program;
      std::vector<double> wakeUps, cpuMs, waitWakeUps, waitCpuMs, latencyMs;
    };
    Figures figures[] = {{ours, {}, {}, {}, {}, {}}, {reference, {}, {}, {}, {}, {}}};
    for (int i = 0; i < idleRounds; ++i) {
      for (Figures& f : figures) {
        const Round whole = runOnce(f.program, directory, Key::None);
        const Round noWait = runOnce(f.program, directory, Key::TypedAhead);
        f.wakeUps.push_back(static_cast<double>(whole.wakeUps));
        f.cpuMs.push_back(whole.cpuMs);
        f.waitWakeUps.push_back(static_cast<double>(whole.wakeUps - noWait.wakeUps));
        f.waitCpuMs.push_back(whole.cpuMs - noWait.cpuMs);
      }
    }
    for (int i = 0; i < keyRounds; ++i) {
      for (Figures& f : figures) {
        f.latencyMs.push_back(runOnce(f.program, directory, Key::OneSecondIn).latencyMs);
      }
    }
    const Figures& a = figures[0];
    const Figures& b = figures[1];
    std::printf("\nnotice wait, 80x25 pty (medians: %d rounds without a key, %d with one):\n",
                idleRounds, keyRounds);
    std::printf("%-36s %8s %8s  %6s   %s\n", "", "ours", "ref", "ratio", "target");
    printFigure("wake-ups, no key, whole run", median(a.wakeUps), median(b.wakeUps), "");
    printFigure("wake-ups, no key, the wait alone", median(a.waitWakeUps), median(b.waitWakeUps),
                "<= 10");
    printFigure("CPU ms, no key, whole run", median(a.cpuMs), median(b.cpuMs), "");
    printFigure("CPU ms, no key, the wait alone", median(a.waitCpuMs), median(b.waitCpuMs),
                "<= 3 ms");
    printFigure("ms from a key 1 s in to last byte", median(a.latencyMs), median(b.latencyMs),
                "<= 2 ms");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "wait_bench: %s\n", error.what());
    std::filesystem::remove_all(directory);
    return 1;
  }
  std::filesystem::remove_all(directory);
  return 0;
}
