#include "check/next_run.h"

#include <cstdint>
#include <utility>

#include "app/context.h"
#include "app/datafile.h"
#include "app/pointerfile.h"
#include "app/screens.h"
#include "check/null_console.h"
#include "check/quoted.h"
#include "console/runerror.h"

namespace ridizudi::check {

namespace {

std::int64_t lineOf(Single line) {
  return static_cast<std::int64_t>(line.value);
}

std::string numberText(Single value) {
  std::string text = formatNumber(value);
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? text : text.substr(first);
}

// The pointer as the run loads it, from the pointer file's read path only: a missing or empty
// file is taken as the new one the run would make, and nothing is made.
void loadAsTheRunDoes(StepContext& ctx, NextRun& next) {
  try {
    openFile(ctx.files, kPointerFile, kPointerFileName, FileMode::Input);
  } catch (RunError&) {
    // On any failure to open it the run makes a new one.
    next.pointer = PointerState::Missing;
    ctx.state.Pointer = toSingle(kFirstPointer);
    return;
  }
  if (!readPointer(ctx)) {
    next.pointer = PointerState::Empty;
    closeFile(ctx.files, kPointerFile);
    ctx.state.Pointer = toSingle(kFirstPointer);
  }
}

// "line 84: "A borrowed lantern ..."", or "line 84: an empty muse".
std::string museText(const MuseShown& muse, Single headerEnd, CodePage page) {
  std::string text = "line " + std::to_string(lineOf(muse.opening));
  if (muse.opening == headerEnd) text += " (the first muse)";
  return text + ": " + (muse.firstLine ? quoted(*muse.firstLine, page) : "an empty muse");
}

}  // namespace

std::optional<NextRun> nextRun(const std::string& directory, int dataFd,
                               std::optional<CodePage> namedPage) {
  NullConsole null;
  FileTable files(directory);
  files.codePage = namedPage;
  ErrorTrap trap;
  RunState state;
  StepContext ctx{null.console, files, trap, state, std::string(1, '\n')};
  try {
    openDataFile(files, kDataFile, kDataFileName);
  } catch (RunError&) {
    return std::nullopt;
  }
  if (!isFileOf(files, kDataFile, dataFd)) return std::nullopt;
  NextRun next;
  try {
    loadAsTheRunDoes(ctx, next);
  } catch (RunError& error) {
    next.stopCode = error.code;
    next.stopAt = trap.location.value_or(0);
    next.stopsOnPointer = true;
    next.raw = state.RawPointer;
    return next;
  }
  next.raw = state.RawPointer;
  next.line = state.Pointer;
  try {
    readHeader(headerReaderOf(ctx));
    next.headerEnd = state.HeaderEnd;
    next.page = runCodePage(files);
    positionAtPointer(ctx);
    // Only a rewind moves the pointer of a run that does not start at the first muse.
    next.pastTheEnd = !state.Wrapped && state.Pointer != next.line;
    drawDisplayHead(ctx);
    std::vector<MuseShown> shown;
    if (showMuses(ctx, &shown) == ShowResult::NoMuse) {
      next.stopCode = 0;  // "No closing ^." on the error line
      return next;
    }
    next.muses = std::move(shown);
  } catch (RunError& error) {
    next.stopCode = error.code;
    next.stopAt = trap.location.value_or(0);
  }
  return next;
}

std::string nextRunText(const NextRun& next, const std::string& pointerName) {
  if (next.stopCode || next.muses.empty()) return {};
  std::string text;
  const Single start = next.muses.front().opening;
  switch (next.pointer) {
    case PointerState::Missing:
      text = "there is no " + pointerName + ": the next run makes one and starts at ";
      break;
    case PointerState::Empty:
      text = pointerName + " is empty: the next run makes it anew and starts at ";
      break;
    case PointerState::Read:
      if (next.raw <= Single{}) {
        text = pointerName + " names no line (it reads as " + numberText(next.raw) +
               "): the next run starts at ";
      } else if (next.pastTheEnd) {
        text = pointerName + " names line " + numberText(next.line) +
               ", past the end of the file: the next run starts at ";
      } else if (next.line != start) {
        text = pointerName + " names line " + numberText(next.line) + ": the next run starts at ";
      } else {
        text = "the next run starts at ";
      }
      break;
  }
  for (std::size_t k = 0; k < next.muses.size(); ++k) {
    if (k > 0) text += ", then at ";
    text += museText(next.muses[k], next.headerEnd, next.page);
  }
  return text;
}

std::string pointerStopLead(const NextRun& next, const std::string& pointerName) {
  return "the pointer file " + pointerName +
         (next.stopCode == code::kOverflow
              ? " holds " + numberText(next.raw) + ", more than a line the pointer can name"
              : " holds no number the program can read");
}

}  // namespace ridizudi::check
