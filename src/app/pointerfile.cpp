#include "app/pointerfile.h"

#include <cmath>

#include "app/datafile.h"
#include "app/locations.h"
#include "console/runerror.h"

namespace ridizudi {

namespace {

// Halves away from zero like roundToInt, but a long file's lines pass 16 bits: up to 9,999,999.
Single roundPointer(Single pointer) {
  const double rounded = std::round(pointer.value);
  // Tested before the cast to long and on the size alone, so a large negative number overflows too
  // instead of becoming 1.
  if (std::fabs(rounded) > kLargestPointer) raiseError(code::kOverflow);
  return toSingle(static_cast<long>(rounded));
}

}  // namespace

bool readPointer(StepContext& ctx) {
  RunState& state = ctx.state;
  enterStep(ctx.trap, kTestEmptyPointerFile);
  // Deliberately: the number is read from the start of the file only, so that a huge file, of
  // NULs or blanks say, is no stall; a pointer file is one record.
  readAtMost(ctx.files, kPointerFile, kPointerFileWindow);
  if (atEnd(ctx.files, kPointerFile)) return false;
  enterStep(ctx.trap, kReadPointer);
  state.Pointer = readNumber(ctx.files, kPointerFile);
  enterStep(ctx.trap, kKeepRawPointer);
  state.RawPointer = state.Pointer;
  enterStep(ctx.trap, kRoundPointer);
  state.Pointer = roundPointer(state.Pointer);
  enterStep(ctx.trap, kRaiseLowPointer);
  if (state.Pointer <= Single{}) state.Pointer = toSingle(kFirstPointer);
  enterStep(ctx.trap, kClosePointerFile);
  closeFile(ctx.files, kPointerFile);
  return true;
}

}  // namespace ridizudi
