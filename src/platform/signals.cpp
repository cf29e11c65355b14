#include "platform/signals.h"

#include <cerrno>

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

void install(int signal, Handler handler, struct sigaction* previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, previous);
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
  raiseWithDefault(signal);
}

void onContinue(int) {
  const int savedErrno = errno;
  reapplyRawNow();
  gResumed = 1;
  errno = savedErrno;
}

void onSuspend(int signal) {
  const int savedErrno = errno;
  restoreTerminalNow();
  raiseWithDefault(signal);  // stops here until continued
  install(signal, &onSuspend, nullptr);
  onContinue(SIGCONT);  // in case SIGCONT came while it was still blocked
  errno = savedErrno;
}

Handler handlerFor(int signal) {
  switch (signal) {
    case SIGINT:
      return &onBreak;
    case SIGWINCH:
      return &onResize;
    case SIGTSTP:
      return &onSuspend;
    case SIGCONT:
      return &onContinue;
    case SIGPIPE:
      return SIG_IGN;
    default:
      return &onEnding;
  }
}

}  // namespace

SignalHandlers::SignalHandlers() {
  gBreakRequested = 0;
  gResized = 0;
  gResumed = 0;
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    install(kSignals[i], handlerFor(kSignals[i]), &previous_[i]);
  }
}

SignalHandlers::~SignalHandlers() {
  for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &previous_[i], nullptr);
}

bool takeBreakRequest() {
  return take(gBreakRequested);
}

bool takeResize() {
  return take(gResized);
}

bool takeResume() {
  return take(gResumed);
}

}  // namespace ridizudi
