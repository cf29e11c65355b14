// The pointer file: one number, the line of the caret that closed the last muse shown.
#pragma once

#include "app/context.h"

namespace ridizudi {

// File 2 is open for reading: reads Pointer and RawPointer and closes it. An empty file is closed
// and deleted instead, and the answer is false: the caller then creates a new one.
bool loadPointer(StepContext& ctx);
// Writes a new pointer file holding 1; Pointer = 1.
void createPointerFile(StepContext& ctx);
// Writes Pointer into a new pointer file and closes every open file. A Pointer past the largest
// line the load takes becomes HeaderEnd first (1 when that is past it too).
void savePointer(StepContext& ctx);

}  // namespace ridizudi
