// The AVX2 block pass behind passLinesOn, in a file of its own compiled for AVX2: only ever called
// where the processor has it.
#pragma once

#include <cstdint>

#include "files/linebytes.h"

namespace ridizudi {

// Whether this processor has what the block pass uses (AVX2, POPCNT, BMI); false on any other kind
// of processor.
bool processorHasAvx2BlockPass();

// Lines as passLines passes them, 64 bytes at a time: it stops before the first 64 bytes that hold
// anything else, or more line ends than `most` allows, or a line too long, so that fewer lines may
// be passed than the portable path would; the caller goes on from `next`.
PassedLines passBlocksWithAvx2(LineEnds ends, const char* from, const char* to, std::uint64_t most,
                               std::size_t longest);

}  // namespace ridizudi
