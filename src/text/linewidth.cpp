#include "text/linewidth.h"

#include <array>

#include "text/plainforms.h"
#include "text/rulebytes.h"
#include "text/utf8sequence.h"

namespace ridizudi {

namespace {

// The bound character by character, for text with bytes outside well-formed UTF-8 too; with
// `kToRuleByte`, up to the first byte with a rule of its own, which is where it stops. Every such
// byte is one below 0x80, so none is ever inside a sequence.
template <bool kToRuleByte>
LineMeasure boundOf(const char* from, const char* to) {
  static const auto starts = [] {
    std::array<SequenceStart, 256> table{};
    for (int b = 0; b < 256; ++b)
      table[static_cast<std::size_t>(b)] = sequenceStart(static_cast<unsigned char>(b));
    return table;
  }();
  const auto* p = reinterpret_cast<const unsigned char*>(from);
  const auto n = static_cast<std::size_t>(to - from);
  std::size_t width = 0;
  std::size_t i = 0;
  while (i < n) {
    const unsigned char lead = p[i];
    if (kToRuleByte && isLineRuleByte(lead)) break;
    // An ASCII byte, or a byte kept as it is: one character.
    ++width;
    const SequenceStart& start = starts[lead];
    if (start.length < 2 || i + start.length > n || !isWholeSequence(p + i, start)) {
      ++i;
      continue;
    }
    if (lead == 0xE2) {  // U+2000 to U+2FFF
      width += widestFormOf(p[i + 1], p[i + 2]) - 1u;
    }
    i += start.length;
  }
  return {from + i, width};
}

}  // namespace

LineMeasure measureLine(const char* from, const char* to) {
  return boundOf<true>(from, to);
}

std::size_t widthBound(std::string_view bytes) {
  return boundOf<false>(bytes.data(), bytes.data() + bytes.size()).widthBound;
}

}  // namespace ridizudi
