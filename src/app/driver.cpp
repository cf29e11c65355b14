#include "app/driver.h"

#include <algorithm>
#include <new>

#include "app/context.h"
#include "app/datafile.h"
#include "app/display.h"
#include "app/endsequence.h"
#include "app/errorline.h"
#include "app/handlers.h"
#include "app/locations.h"
#include "app/notice.h"
#include "app/pointersave.h"
#include "app/screens.h"
#include "console/runerror.h"

namespace ridizudi {

namespace {

constexpr int kExitStatus = 0;
constexpr int kLineFeed = 10;

// The places the run can go on from: its start, the points handlers resume at, and its end.
enum class Resume {
  Start,          // the notice screen, the data file, the pointer file
  CreatePointer,  // a missing or empty pointer file is made anew
  ReadData,       // the header, the finding screen, the display of the muses
  SavePointer,    // the pointer saved, the status bar refreshed, the beep
  End,            // the end sequence
  Stopped,        // nothing more runs
};

// Driver steps 1 to 9.
Resume fromStart(StepContext& ctx) {
  ErrorTrap& trap = ctx.trap;
  enterStep(trap, kSetGeneralHandler);
  setHandler(trap, kGeneralHandler);
  enterStep(trap, kMakeLineFeed);
  ctx.lineFeed = charText(kLineFeed);
  enterStep(trap, kShowNotice);
  showNotice(ctx);
  enterStep(trap, kClearWrapped);
  ctx.state.Wrapped = false;
  enterStep(trap, kClearPointer);
  ctx.state.Pointer = Single{};
  enterStep(trap, kSetDataFileHandler);
  setHandler(trap, kDataFileMissingHandler);
  enterStep(trap, kOpenDataFile);
  openDataFile(ctx.files, kDataFile, kDataFileName);
  enterStep(trap, kSetNoPointerFileHandler);
  setHandler(trap, kNoPointerFileHandler);
  enterStep(trap, kOpenPointerFile);
  openFile(ctx.files, kPointerFile, kPointerFileName, FileMode::Input);
  enterStep(trap, kRestoreGeneralHandler);
  setHandler(trap, kGeneralHandler);
  return loadPointer(ctx) ? Resume::ReadData : Resume::CreatePointer;
}

// Driver step 10.
Resume fromCreatePointer(StepContext& ctx) {
  enterStep(ctx.trap, kCreatePointerFile);
  setHandler(ctx.trap, kGeneralHandler);
  createPointerFile(ctx);
  return Resume::ReadData;
}

// Driver steps 11 to 19.
Resume fromReadData(StepContext& ctx) {
  ErrorTrap& trap = ctx.trap;
  RunState& state = ctx.state;
  enterStep(trap, kClearHeaderTexts);
  state.TopLines.fill({});
  state.BottomLines.fill({});
  enterStep(trap, kClearBeep);
  state.BeepWanted = false;
  enterStep(trap, kResetShowCount);
  state.ShowCount = toSingle(1);
  enterStep(trap, kReadHeader);
  readHeader(headerReaderOf(ctx));
  // The header's read has read the window, which tells the page the muses show in.
  ctx.console.screen.setCodePage(runCodePage(ctx.files));
  showFindingScreen(ctx);
  positionAtPointer(ctx);
  drawDisplayHead(ctx);
  if (showMuses(ctx) == ShowResult::NoMuse) return Resume::SavePointer;
  drawDisplayFoot(ctx);
  return Resume::SavePointer;
}

// Driver steps 20 to 22.
Resume fromSavePointer(StepContext& ctx) {
  savePointer(ctx);
  refreshStatusPointer(ctx);
  enterStep(ctx.trap, kBeepAtEnd);
  if (ctx.state.BeepWanted) beepAndPause(ctx);
  return Resume::End;
}

// Driver step 23; a failing close comes back here until every file has been closed once.
Resume fromEnd(StepContext& ctx) {
  enterStep(ctx.trap, kEndProgram);
  endSequence(ctx.console, ctx.files);
  return Resume::Stopped;
}

Resume runFrom(StepContext& ctx, Resume where) {
  switch (where) {
    case Resume::Start:
      return fromStart(ctx);
    case Resume::CreatePointer:
      return fromCreatePointer(ctx);
    case Resume::ReadData:
      return fromReadData(ctx);
    case Resume::SavePointer:
      return fromSavePointer(ctx);
    case Resume::End:
      return fromEnd(ctx);
    case Resume::Stopped:
      break;
  }
  return Resume::Stopped;
}

// The work of the active handler, once the trap has recorded the failure.
Resume runHandler(StepContext& ctx) {
  switch (ctx.trap.handler) {
    case kDataFileMissingHandler:
      ctx.state.ErrorContext = kDataFileMissingText;
      showErrorLine(ctx);
      resumeAt(ctx.trap);
      return Resume::End;
    case kNoPointerFileHandler:
      resumeAt(ctx.trap);
      return Resume::CreatePointer;
    case kMissingInitialCaretHandler:
      // Straight to the end step without resuming: a failing close there is fatal.
      ctx.state.ErrorContext = kMissingCaretText;
      showErrorLine(ctx);
      return Resume::End;
    default:
      ctx.state.ErrorContext.clear();
      showErrorLine(ctx);
      resumeAt(ctx.trap);
      return Resume::End;
  }
}

Resume takeOnce(StepContext& ctx, RunError& error) {
  switch (takeFailure(ctx.trap, error)) {
    case Taken::ByHandler:
      return runHandler(ctx);
    case Taken::Fatal:
      writeFatal(ctx.console.screen, error, ctx.trap);
      if (!ctx.trap.location) {
        stopAtOnce(ctx.console);
        return Resume::Stopped;
      }
      return Resume::End;
    case Taken::Unreportable:
      writeUnreportable(ctx.console);
      return Resume::Stopped;
  }
  return Resume::Stopped;
}

// Memory that runs out is a failure of the step that was running, code 7, taken as any failure
// is, and the run then ends with kOutOfMemoryStatus. Should it run out again while the run ends
// on it, and once more, the run gives up: the caller tells it where no screen can.
struct MemoryFailures {
  static constexpr int kMostTaken = 2;  // the step's, and one in the work of its handler
  int taken = 0;

  RunError take() {
    if (++taken > kMostTaken) throw std::bad_alloc();
    return RunError{code::kOutOfMemory, 0};
  }
  // Codes 7 and 14 say that memory ran out, also when a primitive raised them itself.
  void note(const RunError& error) {
    if (error.code == code::kOutOfMemory || error.code == code::kOutOfStringSpace) {
      taken = std::max(taken, 1);
    }
  }
};

// A failure inside a handler's own work is taken again, and is fatal then.
Resume takeFailureFrom(StepContext& ctx, RunError error, MemoryFailures& memory) {
  for (;;) {
    memory.note(error);
    try {
      return takeOnce(ctx, error);
    } catch (RunError& again) {
      error = again;
    } catch (BreakEnd&) {
      return Resume::End;
    } catch (const std::bad_alloc&) {
      error = memory.take();
    }
  }
}

}  // namespace

int run(Console& console, const std::string& directory, FileSystem& fs,
        std::optional<CodePage> codePage) {
  FileTable files(directory, fs);
  files.codePage = codePage;
  ErrorTrap trap;
  RunState state;
  StepContext ctx{console, files, trap, state, {}};
  MemoryFailures memory;
  Resume next = Resume::Start;
  while (next != Resume::Stopped) {
    try {
      next = runFrom(ctx, next);
    } catch (RunError& error) {
      next = takeFailureFrom(ctx, error, memory);
    } catch (BreakEnd&) {
      next = Resume::End;  // "*Break*" is on the screen; the end sequence follows
    } catch (const std::bad_alloc&) {
      next = takeFailureFrom(ctx, memory.take(), memory);
    }
  }
  present(console);
  // Deliberately not 0 when memory ran out: the run did not do its work, and a script must know.
  return memory.taken > 0 ? kOutOfMemoryStatus : kExitStatus;
}

}  // namespace ridizudi
