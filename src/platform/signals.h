// The program's signal handlers. Each sets a mark or gives the terminal back; the work happens
// where the program polls.
//   SIGINT                         the break request: the tone silenced, the break mark set
//   SIGWINCH                       the terminal's size changed: repaint at the next present
//   SIGTERM, SIGHUP, SIGQUIT       the terminal given back, then the signal's own action
//   SIGSEGV, SIGBUS, SIGFPE,
//   SIGILL, SIGABRT                the same, at once, from wherever the crash happened
//   SIGTSTP                        the terminal given back, then stopped; raw mode back on resume
//   SIGCONT                        raw mode back; the next present redraws everything
//   SIGPIPE                        ignored: a closed output is a failed write, not a death
#pragma once

#include <array>
#include <csignal>

namespace ridizudi {

// Installs the handlers; the actions it found are put back when it goes.
class SignalHandlers {
 public:
  SignalHandlers();
  ~SignalHandlers();
  SignalHandlers(const SignalHandlers&) = delete;
  SignalHandlers& operator=(const SignalHandlers&) = delete;

  static constexpr std::array<int, 13> kSignals = {SIGINT,  SIGWINCH, SIGTERM, SIGHUP, SIGQUIT,
                                                   SIGSEGV, SIGBUS,   SIGFPE,  SIGILL, SIGABRT,
                                                   SIGTSTP, SIGCONT,  SIGPIPE};

 private:
  std::array<struct sigaction, kSignals.size()> previous_{};
};

// Each tests its mark and clears it in one step.
bool takeBreakRequest();  // a break request came
bool takeResize();        // the terminal changed size
bool takeResume();        // the program was continued after a stop

}  // namespace ridizudi
