// The program's signal handlers, from one table. Each sets a mark or gives the terminal back; the
// work happens where the program polls. A signal that the program was started with ignored (as
// nohup and shells do for background jobs) stays ignored: no handler is put over it.
#pragma once

#include <csignal>
#include <vector>

namespace ridizudi {

enum class SignalAction {
  Break,     // the break request: the tone silenced, the break mark set
  Resize,    // the terminal's size changed: repaint at the next present
  Suspend,   // the terminal given back, then stopped; raw mode back on resume
  Continue,  // raw mode back; the next present redraws everything
  Ignore,    // a closed output is a failed write, not a death
  End,       // the terminal given back and a new file not yet in place removed, then the
             // signal's own action: the process ends
  Crash,     // the same, at once, from wherever the crash happened
};

struct HandledSignal {
  int number;
  SignalAction action;
};

// Every signal with a handler of its own. The rest of those whose own action ends the process,
// the real-time signals, are handled as End too (their numbers are known only when running).
inline constexpr HandledSignal kHandledSignals[] = {
    {SIGINT, SignalAction::Break},    {SIGWINCH, SignalAction::Resize},
    {SIGTSTP, SignalAction::Suspend}, {SIGCONT, SignalAction::Continue},
    {SIGPIPE, SignalAction::Ignore},  {SIGTERM, SignalAction::End},
    {SIGHUP, SignalAction::End},      {SIGQUIT, SignalAction::End},
    {SIGUSR1, SignalAction::End},     {SIGUSR2, SignalAction::End},
    {SIGALRM, SignalAction::End},     {SIGVTALRM, SignalAction::End},
    {SIGPROF, SignalAction::End},     {SIGXCPU, SignalAction::End},
    {SIGXFSZ, SignalAction::End},     {SIGIO, SignalAction::End},  // SIGPOLL is the same one
#ifdef SIGPWR
    {SIGPWR, SignalAction::End},
#endif
    {SIGSYS, SignalAction::End},
#ifdef SIGSTKFLT
    {SIGSTKFLT, SignalAction::End},
#endif
    {SIGSEGV, SignalAction::Crash},   {SIGBUS, SignalAction::Crash},
    {SIGFPE, SignalAction::Crash},    {SIGILL, SignalAction::Crash},
    {SIGABRT, SignalAction::Crash},   {SIGTRAP, SignalAction::Crash},
};

// The marks the handlers set, each tested and cleared in one step where the program polls.
class SignalMarks {
 public:
  virtual ~SignalMarks() = default;
  virtual bool takeBreak() = 0;   // a break request came
  virtual bool takeResize() = 0;  // the terminal changed size
  virtual bool takeResume() = 0;  // the program was continued after a stop
  // Whether any mark is set; none is cleared.
  virtual bool anySet() = 0;
  // The signals that set the marks. A wait blocks them while it looks at the marks and lets them
  // in only during its sleep, so none can come unseen between the look and the sleep.
  virtual sigset_t markingSignals() = 0;
};

// Installs the handlers; the actions it found are put back when it goes. Only one lives at a time.
class SignalHandlers : public SignalMarks {
 public:
  SignalHandlers();
  ~SignalHandlers() override;
  SignalHandlers(const SignalHandlers&) = delete;
  SignalHandlers& operator=(const SignalHandlers&) = delete;

  bool takeBreak() override;
  bool takeResize() override;
  bool takeResume() override;
  bool anySet() override;
  sigset_t markingSignals() override;

  // Every signal number the table and the real-time range name, with its action.
  static std::vector<HandledSignal> all();

 private:
  struct Previous {
    int number;
    struct sigaction action;
  };
  std::vector<Previous> previous_;  // only those a handler was put over
};

}  // namespace ridizudi
