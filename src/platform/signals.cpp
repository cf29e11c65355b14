#include "platform/signals.h"

#include <cerrno>

#include "files/newfile.h"
#include "platform/raw_mode.h"
#include "platform/terminal_restore.h"
#include "platform/tone.h"

namespace ridizudi {

namespace {

using Handler = void (*)(int);

volatile sig_atomic_t gBreakRequested = 0;
volatile sig_atomic_t gResized = 0;
volatile sig_atomic_t gResumed = 0;

bool take(volatile sig_atomic_t& mark) {
  if (!mark) return false;
  mark = 0;
  return true;
}

// The signal's own action, at once: the default, unblocked, raised again.
void raiseWithDefault(int signal) {
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(signal, &byDefault, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
}

void onBreak(int) {
  const int savedErrno = errno;
  silenceToneNow();
  gBreakRequested = 1;
  errno = savedErrno;
}

void onResize(int) {
  gResized = 1;
}

void onEnding(int signal) {
  restoreTerminalNow();
  removePendingNewFilesNow();
  raiseWithDefault(signal);
}

void onContinue(int) {
  const int savedErrno = errno;
  reapplyRawNow();
  gResumed = 1;
  errno = savedErrno;
}

void onSuspend(int signal);

Handler handlerFor(SignalAction action) {
  switch (action) {
    case SignalAction::Break:
      return &onBreak;
    case SignalAction::Resize:
      return &onResize;
    case SignalAction::Suspend:
      return &onSuspend;
    case SignalAction::Continue:
      return &onContinue;
    case SignalAction::Ignore:
      return SIG_IGN;
    case SignalAction::End:
    case SignalAction::Crash:
      return &onEnding;
  }
  return SIG_DFL;
}

bool ends(SignalAction action) {
  return action == SignalAction::End || action == SignalAction::Crash;
}

// An ending handler runs with every other ending signal held off, so a second one cannot cut the
// giving back short; the one it raises again ends the process before they are let through.
sigset_t gEndingSignals;

void install(const HandledSignal& handled, struct sigaction* previous) {
  struct sigaction action {};
  action.sa_handler = handlerFor(handled.action);
  if (ends(handled.action)) {
    action.sa_mask = gEndingSignals;
  } else {
    sigemptyset(&action.sa_mask);
  }
  action.sa_flags = SA_RESTART;
  sigaction(handled.number, &action, previous);
}

void onSuspend(int signal) {
  const int savedErrno = errno;
  restoreTerminalNow();
  raiseWithDefault(signal);  // stops here until continued
  install({signal, SignalAction::Suspend}, nullptr);
  onContinue(SIGCONT);  // in case SIGCONT came while it was still blocked
  errno = savedErrno;
}

bool ignoredNow(int signal) {
  struct sigaction current {};
  return sigaction(signal, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0 &&
         current.sa_handler == SIG_IGN;
}

}  // namespace

std::vector<HandledSignal> SignalHandlers::all() {
  std::vector<HandledSignal> signals(std::begin(kHandledSignals), std::end(kHandledSignals));
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) {
    signals.push_back({number, SignalAction::End});
  }
  return signals;
}

SignalHandlers::SignalHandlers() {
  gBreakRequested = 0;
  gResized = 0;
  gResumed = 0;
  const std::vector<HandledSignal> signals = all();
  sigemptyset(&gEndingSignals);
  for (const HandledSignal& handled : signals) {
    if (ends(handled.action)) sigaddset(&gEndingSignals, handled.number);
  }
  for (const HandledSignal& handled : signals) {
    // What the program was started with ignored is left so, the break included: that is how
    // nohup keeps a run alive when the terminal goes, and a shell keeps Ctrl-C from its
    // background jobs. A closed output is ignored either way.
    if (ignoredNow(handled.number)) continue;
    previous_.push_back({handled.number, {}});
    install(handled, &previous_.back().action);
  }
}

SignalHandlers::~SignalHandlers() {
  for (const Previous& previous : previous_) sigaction(previous.number, &previous.action, nullptr);
}

bool SignalHandlers::takeBreak() {
  return take(gBreakRequested);
}

bool SignalHandlers::takeResize() {
  return take(gResized);
}

bool SignalHandlers::takeResume() {
  return take(gResumed);
}

bool SignalHandlers::anySet() {
  return gBreakRequested || gResized || gResumed;
}

sigset_t SignalHandlers::markingSignals() {
  sigset_t marking;
  sigemptyset(&marking);
  for (const HandledSignal& handled : kHandledSignals) {
    const SignalAction action = handled.action;
    // A suspend marks the resume once the program is continued.
    if (action == SignalAction::Break || action == SignalAction::Resize ||
        action == SignalAction::Suspend || action == SignalAction::Continue) {
      sigaddset(&marking, handled.number);
    }
  }
  return marking;
}

}  // namespace ridizudi
