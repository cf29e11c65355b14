// The floor the renderer's bytes are measured against: a plain encoding of the same screens,
// written the straightforward way.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/renderer.h"

namespace ridizudi::bench {

// The bytes of the screens drawn one after the other from a terminal whose content is not known,
// each in the plainest complete way: cleared first when it is the first or when clearing leaves
// fewer cells to write (ED in the colours an erase gives on this terminal), then on each row one
// CUP to its first cell that the terminal does not show, its cells written through to the last
// that no erase gives, an EL for a row's end of blanks that an erase gives, an SGR wherever the
// look changes (the pen known from cell to cell and screen to screen), and last the cursor
// placed by CUP and shown or hidden. Leaves out the enter and the closing bytes.
std::size_t plainEncodingBytes(const std::vector<Frame>& frames, const TerminalTraits& traits);

}  // namespace ridizudi::bench
