// Bounds on how many characters a line of UTF-8 text becomes in code page 437, so that lines too
// long to count in their own bytes need not be transformed to be counted.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace ridizudi {

// At most how many characters UTF-8 text of these bytes becomes, for a line with no CR, LF, NUL or
// 0x1A: one for each character, more only for the few whose plain form is longer.
std::size_t lengthBound(std::string_view bytes);

// Where the text of a line ends, the first CR, LF, NUL or 0x1A, and lengthBound of the bytes before
// it.
struct LineMeasure {
  const char* end = nullptr;
  std::size_t lengthBound = 0;
};

// The characters from U+2000 to U+2FFF that become more than one, as bits of four tables by the
// high and low four bits of their second and third bytes (each after E2): a bit for each
// character, set in each table where its bytes have those bits, so the AND of the four lookups
// holds its bit exactly where its bytes stand. `extraOne` and `extraTwo` hold the bits of those
// that become two and three. What the AVX2 line measure looks them up by; worked out once, none
// when there are more than eight of them (a test holds that there are not).
struct LongFormLookup {
  std::array<char, 16> bySecondHigh{}, bySecondLow{}, byThirdHigh{}, byThirdLow{};
  char extraOne = 0, extraTwo = 0;
};
const std::optional<LongFormLookup>& longFormLookup();

// The line measure of the skip 32 bytes at a time, by `longForms`; only on a processor with AVX2,
// which the skip's choice of path tells.
LineMeasure measureLineWithAvx2(const char* from, const char* to, const LongFormLookup& longForms);

}  // namespace ridizudi
