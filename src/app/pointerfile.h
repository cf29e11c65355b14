// The pointer file: one number, the line of the caret that closed the last muse shown.
#pragma once

#include <cstdint>

#include "app/context.h"

namespace ridizudi {

// The pointer of a new pointer file, and of one that names no line: the run starts at the first
// muse.
constexpr int kFirstPointer = 1;

// How much of the pointer file is read at most.
constexpr std::uint64_t kPointerFileWindow = std::uint64_t{64} * 1024;

// File 2 is open for reading: reads Pointer and RawPointer and closes it. An empty file is left
// open and untouched, and the answer is false. Reads only, so the checker reads the pointer the
// next run takes this way.
bool readPointer(StepContext& ctx);

}  // namespace ridizudi
