// The pointer file as the run loads and saves it: an empty one deleted, a new one written.
#pragma once

#include "app/context.h"

namespace ridizudi {

// readPointer, where an empty file is closed and deleted: the answer is then false, and the
// caller creates a new one.
bool loadPointer(StepContext& ctx);
// Writes a new pointer file holding 1; Pointer = 1.
void createPointerFile(StepContext& ctx);
// Writes Pointer into a new pointer file and closes every open file. A Pointer past the largest
// line the load takes becomes HeaderEnd first (1 when that is past it too).
void savePointer(StepContext& ctx);

}  // namespace ridizudi
