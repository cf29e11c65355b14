#include "app/pointersave.h"

#include "app/datafile.h"
#include "app/locations.h"
#include "app/pointerfile.h"

namespace ridizudi {

namespace {

// A pointer past the largest the load takes would stop every later run at its rounding: the
// header's caret line goes in its place, so the next run starts at the first muse as after the
// end of the file (line 1 does the same where even the header ends past it).
Single pointerToSave(const RunState& state) {
  if (state.Pointer.value <= kLargestPointer) return state.Pointer;
  return state.HeaderEnd.value <= kLargestPointer ? state.HeaderEnd : toSingle(kFirstPointer);
}

}  // namespace

bool loadPointer(StepContext& ctx) {
  if (readPointer(ctx)) return true;
  // Still in the step of the empty file's test.
  closeFile(ctx.files, kPointerFile);
  deleteFile(ctx.files, kPointerFileName);
  return false;
}

void createPointerFile(StepContext& ctx) {
  enterStep(ctx.trap, kOpenNewPointerFile);
  openFile(ctx.files, kPointerFile, kPointerFileName, FileMode::Output);
  enterStep(ctx.trap, kSetFirstPointer);
  ctx.state.Pointer = toSingle(kFirstPointer);
  enterStep(ctx.trap, kWriteFirstPointer);
  writeNumberLine(ctx.files, kPointerFile, ctx.state.Pointer);
  enterStep(ctx.trap, kClosePointerFile);
  closeFile(ctx.files, kPointerFile);
}

void savePointer(StepContext& ctx) {
  enterStep(ctx.trap, kOpenPointerFileToSave);
  ctx.state.Pointer = pointerToSave(ctx.state);  // the status bar shows the pointer saved
  openFile(ctx.files, kPointerFile, kPointerFileName, FileMode::Output);
  enterStep(ctx.trap, kWritePointer);
  writeNumberLine(ctx.files, kPointerFile, ctx.state.Pointer);
  enterStep(ctx.trap, kCloseAllAfterSave);
  closeAll(ctx.files);
}

}  // namespace ridizudi
