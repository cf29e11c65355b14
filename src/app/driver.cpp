#include "app/driver.h"

#include "app/context.h"
#include "app/datafile.h"
#include "app/display.h"
#include "app/errorline.h"
#include "app/handlers.h"
#include "app/locations.h"
#include "app/notice.h"
#include "app/pointerfile.h"
#include "app/screens.h"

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

// A failure inside a handler's own work is taken again, and is fatal then.
Resume takeFailureFrom(StepContext& ctx, RunError error) {
  for (;;) {
    try {
      return takeOnce(ctx, error);
    } catch (RunError& again) {
      error = again;
    } catch (BreakEnd&) {
      return Resume::End;
    }
  }
}

}  // namespace

int run(Console& console, const std::string& directory, FileSystem& fs) {
  FileTable files(directory, fs);
  ErrorTrap trap;
  RunState state;
  StepContext ctx{console, files, trap, state, {}};
  Resume next = Resume::Start;
  while (next != Resume::Stopped) {
    try {
      next = runFrom(ctx, next);
    } catch (RunError& error) {
      next = takeFailureFrom(ctx, error);
    } catch (BreakEnd&) {
      next = Resume::End;  // "*Break*" is on the screen; the end sequence follows
    }
  }
  present(console);
  return kExitStatus;
}

}  // namespace ridizudi
