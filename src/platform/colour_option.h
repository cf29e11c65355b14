// Whether the command line asks for the exact PC palette.
#pragma once

namespace ridizudi {

// "--pc-colours" among the words before a "--".
bool asksForPcColours(int argc, const char* const* argv);

}  // namespace ridizudi
