// Bounds on how many characters a line of UTF-8 text becomes in code page 437, so that lines too
// long to count in their own bytes need not be transformed to be counted.
#pragma once

#include <cstddef>
#include <string_view>

namespace ridizudi {

// At most how many characters UTF-8 text of these bytes becomes, for a line with no CR, LF, NUL or
// 0x1A: one for each character, more only for the few whose plain form is longer.
std::size_t widthBound(std::string_view bytes);

// Where the text of a line in [from, to) ends, and the bound on what it becomes, found in one pass
// over its bytes: the first CR, LF, NUL or 0x1A, or `to` when there is none, and widthBound of the
// bytes before it. Reads no byte outside [from, to).
struct LineMeasure {
  const char* end = nullptr;
  std::size_t widthBound = 0;
};
LineMeasure measureLine(const char* from, const char* to);

}  // namespace ridizudi
