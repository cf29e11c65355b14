// Runs a program in a pseudo-terminal and feeds what it writes to a terminal emulator, so a
// test sees the screen a user would see. The program runs as a shell's foreground job: a small
// session leader starts it in a process group of its own and passes its end on as its own.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/vterm_screen.h"

namespace ridizudi::testing {

using Milliseconds = std::chrono::milliseconds;
constexpr Milliseconds kDefaultDeadline{10'000};  // generous: sanitised builds run slowly

struct PtyOptions {
  std::string program;
  std::vector<std::string> arguments;  // after the program's name
  std::string directory = ".";         // the child's working directory
  int rows = 25;
  int columns = 80;
  // Added to the environment the test runs with, replacing what it sets.
  std::vector<std::string> environment = {"TERM=xterm-256color"};
  // Bytes already typed on the terminal before the program starts.
  std::string typedAhead;
  // The child's standard input, or -1 for the terminal. Not closed by the run.
  int standardInput = -1;
  // Standard output to a pipe instead of the terminal; what it carries is `standardOutput()`.
  bool captureStandardOutput = false;
  // The child's standard output, or -1 for the terminal (or the pipe above). Not closed by the run.
  int standardOutput = -1;
  // Standard error to a pipe instead of the terminal; what it carries is `standardError()`.
  bool captureStandardError = false;
  // Descriptors among 0, 1 and 2 that the program starts with closed, as `prog >&-` leaves them.
  std::vector<int> closedDescriptors;
  // Started as a background job: the shell (the session leader) keeps the terminal's foreground.
  bool inBackground = false;
  // The program itself leads the terminal's session, as when a terminal emulator or ssh runs it
  // with no shell in between; the job-control calls below then do not apply.
  bool programLeadsTheSession = false;
  // Signals the program starts with ignored, as nohup leaves the hang-up; all others start with
  // their own action, whatever the test runs with.
  std::vector<int> ignoredSignals;
};

class PtyRun {
 public:
  explicit PtyRun(const PtyOptions& options);
  ~PtyRun();  // kills the child if it is still running
  PtyRun(const PtyRun&) = delete;
  PtyRun& operator=(const PtyRun&) = delete;

  // Types bytes on the terminal, as keys.
  void type(std::string_view bytes);
  // Sends a signal to the program.
  void signal(int signal);
  // The same, where the program may have ended already; false when it had.
  bool signalIfRunning(int signal);
  // Writes to the terminal as another program would (the shell while the program is stopped).
  void writeAsAnotherProgram(std::string_view bytes);
  // Gives the terminal a new size, which signals the program; the emulator keeps its own.
  void resizeTerminal(int rows, int columns);
  // The terminal goes away, as when the ssh connection drops: its other side is closed, the
  // session leader is hung up and, a shell, passes the hang-up on to the program. Nothing more
  // is read from the terminal; the program's end is still seen.
  void hangUp();
  // Waits until the program is stopped (after SIGTSTP, say).
  bool waitUntilStopped(Milliseconds deadline = kDefaultDeadline);
  // The shell's job control, with no signal to the program: the session leader takes the
  // terminal's foreground (as a shell does when its job stops or is put in the background), or
  // gives it to the program (fg of a running job). Each returns once the terminal says so.
  bool takeForegroundAsTheShell(Milliseconds deadline = kDefaultDeadline);
  bool giveForegroundToTheProgram(Milliseconds deadline = kDefaultDeadline);

  // Reads the terminal until `holds` is true of the screen or the deadline passes.
  bool waitFor(const std::function<bool(const VtermScreen&)>& holds,
               Milliseconds deadline = kDefaultDeadline);
  // Reads the terminal until `holds` is true of its settings or the deadline passes.
  bool waitForSettings(const std::function<bool(const termios&)>& holds,
                       Milliseconds deadline = kDefaultDeadline);
  // Waits for the child to end and reads everything it wrote; its wait status, or none when the
  // deadline passed first.
  std::optional<int> waitExit(Milliseconds deadline = kDefaultDeadline);

  const VtermScreen& screen() const { return screen_; }
  // Every byte the child wrote to the terminal, and to the captured standard output.
  const std::string& terminalOutput() const { return terminalOutput_; }
  const std::string& standardOutput() const { return standardOutput_; }
  const std::string& standardError() const { return standardError_; }
  pid_t programId() const { return program_; }
  // The terminal's settings as they were before the child started, and as they are now.
  const termios& initialSettings() const { return initialSettings_; }
  termios settingsNow() const;
  int masterFd() const { return master_; }

 private:
  // Waits up to `timeout` for output, then reads all there is.
  void pump(Milliseconds timeout);
  // Waits for the terminal's foreground to be the process group `group`.
  bool waitForForeground(pid_t group, Milliseconds deadline);
  bool outputEnded() const { return terminalClosed_ && outputPipe_ < 0 && errorPipe_ < 0; }

  VtermScreen screen_;
  int master_ = -1;
  bool terminalClosed_ = false;  // the child and all it started have let go of the terminal
  int outputPipe_ = -1;
  int errorPipe_ = -1;
  pid_t leader_ = -1;  // the session leader, whose end is the program's
  pid_t program_ = -1;
  std::optional<int> status_;
  termios initialSettings_{};
  std::string terminalOutput_;
  std::string standardOutput_;
  std::string standardError_;
};

// Whether two terminal settings agree in every flag and control character.
bool sameSettings(const termios& a, const termios& b);

}  // namespace ridizudi::testing
