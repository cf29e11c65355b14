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

// The characters that become more than one, as bits of four tables by the high and low four bits
// of their last byte and the byte before it (the lead of two bytes, or the second of three after
// E2): each bit stands for a few characters, set in each table where their bytes have those bits,
// chosen so that the AND of the four lookups holds the bit exactly where the bytes of one of them
// stand. `afterLead` holds the bits of those of two bytes, which need no E2 two bytes back;
// `extraOne` and `extraTwo` those that become two and three. What the AVX2 line measure looks
// them up by; worked out once, none when eight bits cannot hold them (a test holds that they can).
struct LongFormLookup {
  std::array<char, 16> byFirstHigh{}, byFirstLow{}, byLastHigh{}, byLastLow{};
  char afterLead = 0, extraOne = 0, extraTwo = 0;
};
const std::optional<LongFormLookup>& longFormLookup();

// The line measure of the skip 32 bytes at a time, by `longForms`; only on a processor with AVX2,
// which the skip's choice of path tells.
LineMeasure measureLineWithAvx2(const char* from, const char* to, const LongFormLookup& longForms);

}  // namespace ridizudi
