/*
 * Runs a program on a pseudo-terminal so that a test can type to it, signal it and wait for its
 * screen, settings, foreground or exit. The constructor forks twice: a session leader that stands
 * in for the shell, and under it the program, whose end the leader repeats as its own. The waits
 * share one pattern: look at the condition, then let pump gather output until the next look or the
 * deadline. pump feeds the terminal's bytes to screen_ and keeps captured pipes apart. Once the
 * leader is reaped, status_ holds its wait status.
 */
#include "support/pty_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

extern char** environ;

namespace ridizudi::testing {

namespace {

constexpr Milliseconds kExitCheckInterval{10};  // how often a wait looks at the program's state
constexpr int kExecFailed = 127;
constexpr std::size_t kReadChunk = 4096;
constexpr int kTakeForeground = SIGUSR1;  // to the session leader: take the terminal's foreground
constexpr int kGiveForeground = SIGUSR2;  // to the session leader: give it to the program
constexpr const char* kControllingTerminal = "/dev/tty";

volatile sig_atomic_t gProgramGroup = 0;  // in the session leader: the program's process group

// In the session leader, whose controlling terminal the pseudo-terminal is.
void moveForeground(int signal) {
  // The handler can run between a call in the leader and its look at errno, as in the waitpid
  // loop, so errno is put back afterwards.
  const int savedErrno = errno;
  // The leader closes its descriptor of the terminal, so it is reached by name here. If the
  // program leads its own session, the leader has no controlling terminal, the open fails and
  // nothing moves.
  const int terminal = ::open(kControllingTerminal, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (terminal >= 0) {
    ::tcsetpgrp(terminal, signal == kTakeForeground ? ::getpgrp() : gProgramGroup);
    ::close(terminal);
  }
  errno = savedErrno;
}

// A shell that is hung up hangs its jobs up too, and stays to see them end.
void passHangUpOn(int) {
  const int savedErrno = errno;
  ::kill(-gProgramGroup, SIGHUP);
  errno = savedErrno;
}

void handleInLeader(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // SA_RESTART lets the leader's waitpid carry on after a handler has run.
  action.sa_flags = SA_RESTART;
  ::sigaction(signal, &action, nullptr);
}

// Reads errno, so it must be called before anything else can change it.
void fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

void setFlag(int fd, int statusFlag, int descriptorFlag) {
  if (statusFlag != 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | statusFlag);
  if (descriptorFlag != 0) ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | descriptorFlag);
}

// Everything the descriptor holds now, appended to `out`; false at its end (EOF or EIO, which a
// pseudo-terminal gives once no one holds the other side).
bool readAvailable(int fd, std::string& out) {
  std::array<char, kReadChunk> buffer;
  for (;;) {
    // The descriptor must be non-blocking: the loop goes on until a read finds nothing, and a
    // blocking read would hang there.
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got > 0) {
      out.append(buffer.data(), static_cast<std::size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      // EAGAIN means only that nothing is waiting yet, so the stream is still open; a read of 0 or
      // another error ends it.
      return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
  }
}

// The test's environment with the options' entries put in.
std::vector<std::string> environmentFor(const std::vector<std::string>& changes) {
  std::map<std::string, std::string> byName;
  auto add = [&byName](const std::string& entry) {
    // Keyed by name, so a later entry replaces an earlier one: an inherited TERM=xterm followed by
    // TERM=dumb leaves just TERM=dumb.
    byName[entry.substr(0, entry.find('='))] = entry;
  };
  for (char** entry = environ; *entry != nullptr; ++entry) add(*entry);
  for (const std::string& entry : changes) add(entry);
  std::vector<std::string> result;
  for (const auto& [name, entry] : byName) result.push_back(entry);
  return result;
}

// The pointers lead into `texts`, which must stay alive and unchanged while they are used. The
// closing null is how execve finds the end.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

PtyRun::PtyRun(const PtyOptions& options) : screen_(options.rows, options.columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.columns);
  int slave = -1;
  if (::openpty(&master_, &slave, nullptr, nullptr, &size) != 0) fail("openpty");
  // readAvailable needs the master non-blocking. Close-on-exec keeps it out of the program, which
  // would otherwise hold the terminal open after hangUp.
  setFlag(master_, O_NONBLOCK, FD_CLOEXEC);
  setFlag(slave, 0, FD_CLOEXEC);
  if (::tcgetattr(slave, &initialSettings_) != 0) fail("tcgetattr");
  std::array<int, 2> pipeEnds{-1, -1};
  if (options.captureStandardOutput) {
    if (::pipe2(pipeEnds.data(), O_CLOEXEC) != 0) fail("pipe2");
    outputPipe_ = pipeEnds[0];
    // Only the read end becomes non-blocking; the program still writes to an ordinary blocking
    // pipe.
    setFlag(outputPipe_, O_NONBLOCK, 0);
  }
  std::array<int, 2> errorEnds{-1, -1};
  if (options.captureStandardError) {
    if (::pipe2(errorEnds.data(), O_CLOEXEC) != 0) fail("pipe2");
    errorPipe_ = errorEnds[0];
    setFlag(errorPipe_, O_NONBLOCK, 0);
  }
  // Written before the fork, so the bytes are in the terminal's input queue before the program can
  // look for them.
  if (!options.typedAhead.empty()) type(options.typedAhead);

  // Everything the child needs is made before the fork.
  std::vector<std::string> argumentTexts{options.program};
  argumentTexts.insert(argumentTexts.end(), options.arguments.begin(), options.arguments.end());
  std::vector<std::string> environmentTexts = environmentFor(options.environment);
  std::vector<char*> argv = pointersTo(argumentTexts);
  std::vector<char*> envp = pointersTo(environmentTexts);

  // A successful execve closes the write end of execPipe through O_CLOEXEC, so the test reads end
  // of file; a failed start writes its errno there first.
  std::array<int, 2> pidPipe{-1, -1};
  std::array<int, 2> execPipe{-1, -1};  // carries errno when the program cannot be started
  if (::pipe2(pidPipe.data(), O_CLOEXEC) != 0 || ::pipe2(execPipe.data(), O_CLOEXEC) != 0) {
    fail("pipe2");
  }
  leader_ = ::fork();
  if (leader_ < 0) fail("fork");
  if (leader_ == 0) {
    // The session leader: the pseudo-terminal becomes its controlling terminal. Only the test
    // holds the other side, so that closing it hangs the terminal up.
    ::close(master_);
    ::setsid();
    // A terminal can control only one session, so the leader leaves it alone when the program is
    // to claim it.
    if (!options.programLeadsTheSession) ::ioctl(slave, TIOCSCTTY, 0);
    const pid_t program = ::fork();
    if (program == 0) {
      if (options.programLeadsTheSession) {
        ::setsid();
        ::ioctl(slave, TIOCSCTTY, 0);
      } else {
        // The program: a process group of its own, made the terminal's foreground.
        ::setpgid(0, 0);
        // tcsetpgrp from a background group raises SIGTTOU, which would stop the child, so it is
        // blocked for that call. The mask is emptied again before the exec.
        sigset_t ttou;
        sigemptyset(&ttou);
        sigaddset(&ttou, SIGTTOU);
        ::sigprocmask(SIG_BLOCK, &ttou, nullptr);
        if (!options.inBackground) ::tcsetpgrp(slave, ::getpid());
      }
      // Ignored signals and the signal mask survive execve, so both are reset here; otherwise the
      // program would start with whatever the test process had set.
      for (int signal = 1; signal < NSIG; ++signal) ::signal(signal, SIG_DFL);
      for (int signal : options.ignoredSignals) ::signal(signal, SIG_IGN);
      sigset_t none;
      sigemptyset(&none);
      ::sigprocmask(SIG_SETMASK, &none, nullptr);
      const rlimit noCore{0, 0};  // the signals the tests send leave no core files
      ::setrlimit(RLIMIT_CORE, &noCore);
      ::dup2(options.standardInput >= 0 ? options.standardInput : slave, STDIN_FILENO);
      // A descriptor given in the options wins over the capture pipe, and the terminal is used
      // when there is neither.
      const int output = options.standardOutput >= 0 ? options.standardOutput : pipeEnds[1];
      ::dup2(output >= 0 ? output : slave, STDOUT_FILENO);
      ::dup2(options.captureStandardError ? errorEnds[1] : slave, STDERR_FILENO);
      // Closed after the dup2 calls, so that a listed 0, 1 or 2 is really absent when the program
      // starts.
      for (int closed : options.closedDescriptors) ::close(closed);
      // The directory changes first, so a relative program path is resolved from there. A failed
      // chdir falls through to the same error report as a failed execve.
      if (::chdir(options.directory.c_str()) == 0) {
        ::execve(options.program.c_str(), argv.data(), envp.data());
      }
      const int error = errno;
      (void)!::write(execPipe[1], &error, sizeof error);
      ::_exit(kExecFailed);
    }
    // Both the leader and the program set the group, so it exists whichever of them runs first.
    if (!options.programLeadsTheSession) ::setpgid(program, program);
    // Set before the handlers are installed: with 0, the kill in passHangUpOn would go to the
    // leader's own group.
    gProgramGroup = program;
    // The leader moves the foreground from the background, as a shell does: no SIGTTOU for it.
    sigset_t ttou;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    ::sigprocmask(SIG_BLOCK, &ttou, nullptr);
    // Installed before the pid is sent. The constructor waits for that pid, so a signal the test
    // sends later finds the handlers in place instead of ending the leader.
    handleInLeader(kTakeForeground, &moveForeground);
    handleInLeader(kGiveForeground, &moveForeground);
    handleInLeader(SIGHUP, &passHangUpOn);
    ::close(execPipe[1]);
    (void)!::write(pidPipe[1], &program, sizeof program);
    ::close(slave);
    // If the leader kept its copies of the write ends, the test would not see the output end when
    // the program does.
    if (pipeEnds[1] >= 0) ::close(pipeEnds[1]);
    if (errorEnds[1] >= 0) ::close(errorEnds[1]);
    int status = 0;
    // Without WUNTRACED a stopped program does not end this wait; only its exit or its death by a
    // signal does.
    while (::waitpid(program, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) ::_exit(WEXITSTATUS(status));
    // Ended by a signal: end the same way, so the test sees the program's end.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::signal(WTERMSIG(status), SIG_DFL);
    // A mask inherited from the test could hold the signal back; once it is unblocked, the kill
    // ends the leader before the _exit below is reached.
    sigset_t all;
    sigfillset(&all);
    ::sigprocmask(SIG_UNBLOCK, &all, nullptr);
    ::kill(::getpid(), WTERMSIG(status));
    ::_exit(kExecFailed);
  }
  ::close(pidPipe[1]);
  // Only the leader learns the program's pid from fork, so it comes through a pipe. The test
  // closes its own write end before each read, or end of file could never arrive.
  const ssize_t got = ::read(pidPipe[0], &program_, sizeof program_);
  ::close(pidPipe[0]);
  ::close(execPipe[1]);
  int execError = 0;
  const ssize_t failed = ::read(execPipe[0], &execError, sizeof execError);  // EOF: it runs
  ::close(execPipe[0]);
  // The destructor does not run when a constructor throws, so the descriptors are closed and the
  // leader is reaped here. The leader ends by itself, since the failed program has exited.
  if (got != static_cast<ssize_t>(sizeof program_) || failed > 0) {
    ::close(slave);
    ::close(master_);
    if (outputPipe_ >= 0) ::close(outputPipe_);
    if (errorPipe_ >= 0) ::close(errorPipe_);
    ::waitpid(leader_, nullptr, 0);
    // The calls above may have changed errno, so the program's own error is put back for the
    // message.
    errno = execError;
    fail("cannot run '" + options.program + "' in '" + options.directory + "'");
  }
  // Only the program holds the terminal now, so its end shows as the end of the output (EIO).
  ::close(slave);
  if (pipeEnds[1] >= 0) ::close(pipeEnds[1]);
  if (errorEnds[1] >= 0) ::close(errorEnds[1]);
}

PtyRun::~PtyRun() {
  // Without a status the leader is still unreaped, so its pid is still its own. SIGKILL also ends
  // a program that is stopped.
  if (!status_) {
    ::kill(program_, SIGKILL);
    ::kill(leader_, SIGKILL);
    ::waitpid(leader_, nullptr, 0);
  }
  if (outputPipe_ >= 0) ::close(outputPipe_);
  if (errorPipe_ >= 0) ::close(errorPipe_);
  if (master_ >= 0) ::close(master_);
}

void PtyRun::type(std::string_view bytes) {
  while (!bytes.empty()) {
    // The master is non-blocking: a full queue answers EAGAIN and a long text may go in parts, so
    // each turn drops what was taken and tries the rest.
    const ssize_t written = ::write(master_, bytes.data(), bytes.size());
    if (written < 0 && errno != EINTR && errno != EAGAIN) fail("write to the terminal");
    if (written > 0) bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void PtyRun::signal(int signal) {
  if (::kill(program_, signal) != 0) fail("kill");
}

bool PtyRun::signalIfRunning(int signal) {
  if (::kill(program_, signal) == 0) return true;
  // ESRCH comes only after the leader has reaped the program; one that has ended but is not yet
  // reaped still counts as running.
  if (errno != ESRCH) fail("kill");
  return false;
}

void PtyRun::writeAsAnotherProgram(std::string_view bytes) {
  // Opens the program's side of the terminal, so the bytes arrive as output and reach screen_ at
  // the next pump. O_NOCTTY keeps it from becoming the test's controlling terminal.
  const int other = ::open(::ptsname(master_), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (other < 0) fail("opening the terminal");
  while (!bytes.empty()) {
    const ssize_t written = ::write(other, bytes.data(), bytes.size());
    if (written < 0 && errno != EINTR) fail("writing to the terminal");
    if (written > 0) bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  ::close(other);
}

// Closing the master makes the kernel send SIGHUP to the session leader, which passes it on to the
// program's group, or is the program itself when that leads the session.
void PtyRun::hangUp() {
  ::close(master_);
  master_ = -1;
  terminalClosed_ = true;
}

void PtyRun::resizeTerminal(int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  // The kernel tells the foreground group of a changed size with SIGWINCH; screen_ is not resized
  // here.
  if (::ioctl(master_, TIOCSWINSZ, &size) != 0) fail("TIOCSWINSZ");
}

bool PtyRun::waitUntilStopped(Milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  const std::string statPath = "/proc/" + std::to_string(program_) + "/stat";
  for (;;) {
    // The state is the field after the command name's closing parenthesis.
    std::ifstream stat(statPath);
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name may itself contain a parenthesis, so the last one counts: in "12 (a) b) T
    // 1" it is at 8 and the state at 10.
    const std::size_t close = text.rfind(')');
    if (close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'T')
      return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    // Pumping instead of sleeping keeps the output drained, so a program with much to write is not
    // held up by a full terminal.
    pump(kExitCheckInterval);
  }
}

bool PtyRun::takeForegroundAsTheShell(Milliseconds deadline) {
  if (::kill(leader_, kTakeForeground) != 0) fail("kill");
  // The leader moves the foreground in its signal handler, some time after kill returns, hence the
  // wait. Its pid is also its group, through setsid.
  return waitForForeground(leader_, deadline);
}

bool PtyRun::giveForegroundToTheProgram(Milliseconds deadline) {
  if (::kill(leader_, kGiveForeground) != 0) fail("kill");
  return waitForForeground(program_, deadline);
}

// The master side reports the foreground process group of its terminal.
bool PtyRun::waitForSettings(const std::function<bool(const termios&)>& holds,
                             Milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    // Nothing announces a change of settings, so they are polled. Looking before checking the time
    // gives even a zero deadline one look.
    if (holds(settingsNow())) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    pump(kExitCheckInterval);
  }
}

bool PtyRun::waitForForeground(pid_t group, Milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    if (::tcgetpgrp(master_) == group) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    pump(kExitCheckInterval);
  }
}

void PtyRun::pump(Milliseconds timeout) {
  // poll skips negative descriptors and leaves their revents 0, so streams that have ended need no
  // other handling.
  std::array<pollfd, 3> ready{pollfd{terminalClosed_ ? -1 : master_, POLLIN, 0},
                              pollfd{outputPipe_, POLLIN, 0}, pollfd{errorPipe_, POLLIN, 0}};
  if (::poll(ready.data(), ready.size(), static_cast<int>(timeout.count())) <= 0) return;
  if (ready[0].revents != 0) {
    const std::size_t before = terminalOutput_.size();
    // The output is kept whole, and only the part past `before` is fed, or the screen would replay
    // old bytes. At the end the master stays open, unlike the pipes, which drain closes.
    terminalClosed_ = !readAvailable(master_, terminalOutput_);
    screen_.feed(std::string_view(terminalOutput_).substr(before));
  }
  const auto drain = [](pollfd& pipe, int& fd, std::string& out) {
    if (pipe.revents != 0 && !readAvailable(fd, out)) {
      ::close(fd);
      fd = -1;
    }
  };
  drain(ready[1], outputPipe_, standardOutput_);
  drain(ready[2], errorPipe_, standardError_);
}

bool PtyRun::waitFor(const std::function<bool(const VtermScreen&)>& holds, Milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    // Looked at before the end of the output is, so a screen completed by the program's last bytes
    // still counts.
    if (holds(screen_)) return true;
    const auto left =
        std::chrono::duration_cast<Milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0 || outputEnded()) return false;
    pump(left);
  }
}

std::optional<int> PtyRun::waitExit(Milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!status_) {
    // The leader is reaped only after the output has ended, so all captured text is in hand when a
    // status is returned. WNOHANG keeps the deadline in force.
    if (outputEnded()) {
      int status = 0;
      if (::waitpid(leader_, &status, WNOHANG) == leader_) {
        status_ = status;
        break;
      }
    }
    const auto left =
        std::chrono::duration_cast<Milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    // With the output ended only the exit is left to see, and poll cannot wait for it.
    pump(outputEnded() ? std::min(left, kExitCheckInterval) : left);
  }
  // This is the raw wait status, to be read with WIFEXITED and its kin; later calls return it at
  // once.
  return status_;
}

termios PtyRun::settingsNow() const {
  termios settings{};
  if (::tcgetattr(master_, &settings) != 0) fail("tcgetattr");
  return settings;
}

bool sameSettings(const termios& a, const termios& b) {
  // Compared field by field, as a memcmp of the whole structures could also differ in bytes that
  // are not settings.
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

}  // namespace ridizudi::testing
