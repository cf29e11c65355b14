#include "platform/session.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/present_plan.h"
#include "platform/screentext.h"
#include "platform/terminal_restore.h"
#include "platform/write_all.h"

namespace ridizudi {

namespace {

constexpr int kOutput = STDOUT_FILENO;
constexpr const char* kDumbTerm = "dumb";

TerminalTraits traitsOf(const char* term, bool pcColours) {
  TerminalTraits traits = terminalTraitsFor(term);
  traits.pcColours = pcColours;
  return traits;
}

}  // namespace

OutputMode outputModeFor(bool stdoutIsTerminal, const char* term) {
  const bool named = term != nullptr && *term != '\0' && std::strcmp(term, kDumbTerm) != 0;
  return stdoutIsTerminal && named ? OutputMode::Drawn : OutputMode::Text;
}

TerminalSession::TerminalSession(bool pcColours)
    : TerminalSession(pcColours, std::getenv("TERM")) {}

// When only the final screen is written out as text, the terminal belongs to whatever else runs
// on it (a pager reading this program's output, the shell): it is not opened, so no raw mode, no
// key read and no bell can disturb it.
TerminalSession::TerminalSession(bool pcColours, const char* term)
    : traits_(traitsOf(term, pcColours)),
      mode_(outputModeFor(::isatty(kOutput) == 1, term)),
      tty_(mode_ == OutputMode::Drawn ? openControllingTerminal() : -1),
      rawMode_(tty_.get()),
      keyboard_(tty_.get(), signals_, rawMode_),
      // The tone's bytes follow the screen's on the same descriptor, in order.
      speaker_(mode_ == OutputMode::Drawn ? kOutput : -1, traits_.pitchedBell),
      renderer_(mode_ == OutputMode::Drawn ? terminalSize(kOutput) : TerminalSize{}, traits_) {
  if (mode_ != OutputMode::Drawn) return;
  setLeaveBytes(kOutput, leaveBytes(Frame{}, renderer_.size()));
  writeAll(kOutput, enterBytes());
}

TerminalSession::~TerminalSession() {
  giveBack();
}

void TerminalSession::present(const TextScreen& screen) {
  keyboard_.setCodePage(screen.codePage());
  carryOut(screen, false);
}

// The marks read and the plan's bytes written, in one write.
void TerminalSession::carryOut(const TextScreen& screen, bool ending) {
  if (givenBack_) return;
  // Every present comes before a keyboard poll, so keys are read raw once the job is in front.
  const bool claimed = rawMode_.claim();
  if (mode_ != OutputMode::Drawn) return;
  PresentMarks marks;
  marks.claimed = claimed;
  marks.resumed = signals_.takeResume();
  marks.resized = signals_.takeResize();
  marks.changed = shownChanges_ != screen.changes();
  marks.ending = ending;
  shownChanges_ = screen.changes();
  const bool sizeMayDiffer = marks.claimed || marks.resumed || marks.resized;
  const TerminalSize size = sizeMayDiffer ? terminalSize(kOutput) : renderer_.size();
  writeAll(kOutput, planPresent(renderer_, frameOf(screen), marks, size));
  closed_ = ending;
  setLeaveBytes(kOutput, leaveBytes(renderer_.lastFrame().value_or(Frame{}), renderer_.size()));
}

int TerminalSession::end(const TextScreen& screen) {
  if (givenBack_) return 0;
  int error = 0;
  if (mode_ == OutputMode::Drawn) {
    carryOut(screen, true);  // a terminal that has gone away is no failure of the run
  } else {
    error = writeAllOrError(kOutput, screenText(screen));
  }
  giveBack();
  return error;
}

// The drawn terminal's leave bytes, unless the end's closing bytes were written; RawMode and
// SignalHandlers put back the settings and the handlers when the session goes.
void TerminalSession::giveBack() {
  if (givenBack_) return;
  givenBack_ = true;
  speaker_.silence();
  if (mode_ == OutputMode::Drawn && !closed_) {
    writeAll(kOutput, leaveBytes(renderer_.lastFrame().value_or(Frame{}), renderer_.size()));
  }
  clearLeaveBytes();
}

}  // namespace ridizudi
