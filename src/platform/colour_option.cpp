/*
 * Scans the words after the program name in order, so whichever marker comes first decides.
 */
#include "platform/colour_option.h"

#include <string_view>

namespace ridizudi {

bool asksForPcColours(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (word == "--") return false;
    if (word == "--pc-colours") return true;
  }
  return false;
}

}  // namespace ridizudi
