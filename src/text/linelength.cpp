#include "text/linelength.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "text/plainforms.h"
#include "text/utf8sequence.h"

namespace ridizudi {

namespace {

// Bytes below 0x80 eight at a time: a character each.
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// The canonical decomposition of a character, when it is of four code points at most; most
// characters have none, which their properties tell without decomposing.
struct Decomposition {
  std::array<utf8proc_int32_t, 4> parts{};
  std::size_t size = 0;  // 0 for one of more than four
  friend bool operator==(const Decomposition&, const Decomposition&) = default;
};

Decomposition decompositionOf(char32_t cp) {
  Decomposition d;
  const auto point = static_cast<utf8proc_int32_t>(cp);
  if (utf8proc_get_property(point)->decomp_seqindex == UINT16_MAX) {
    d.parts[0] = point;
    d.size = 1;
    return d;
  }
  std::array<utf8proc_int32_t, 32> parts{};
  const utf8proc_ssize_t count =
      utf8proc_decompose_char(point, parts.data(), static_cast<utf8proc_ssize_t>(parts.size()),
                              UTF8PROC_DECOMPOSE, nullptr);
  d.parts[0] = count > 0 ? parts[0] : point;
  if (count < 1 || static_cast<std::size_t>(count) > d.parts.size()) return d;
  std::copy(parts.begin(), parts.begin() + count, d.parts.begin());
  d.size = static_cast<std::size_t>(count);
  return d;
}

// A character becomes more than one only through a plain form of more than one: its own, its
// composition's (a character of the same decomposition), or its letter's (the first of its
// decomposition); only those are worked out.
std::optional<LongFormLookup> longFormLookupOf() {
  std::vector<Decomposition> longForms;
  for (char32_t character : charactersWithLongPlainForms()) {
    longForms.push_back(decompositionOf(character));
  }
  LongFormLookup lookup;
  int bit = 0;
  for (char32_t cp = kLongFormsFrom; cp <= kLongFormsTo; ++cp) {
    const Decomposition parts = decompositionOf(cp);
    const bool mayBeLonger =
        std::any_of(longForms.begin(), longForms.end(), [&parts](const Decomposition& form) {
          // A form of one code point is the same decomposition or the letter exactly when it
          // starts this one.
          return form.size == 1 ? form.parts[0] == parts.parts[0] : form.size != 0 && form == parts;
        });
    if (!mayBeLonger) continue;
    const std::size_t length = longestFormOf(cp);
    if (length <= 1) continue;
    if (bit == 8 || length > 3) return std::nullopt;
    const char mark = static_cast<char>(1 << bit++);
    const auto second = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
    const auto third = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    lookup.bySecondHigh[second >> 4] |= mark;
    lookup.bySecondLow[second & 0xF] |= mark;
    lookup.byThirdHigh[third >> 4] |= mark;
    lookup.byThirdLow[third & 0xF] |= mark;
    (length == 2 ? lookup.extraOne : lookup.extraTwo) |= mark;
  }
  return lookup;
}

}  // namespace

const std::optional<LongFormLookup>& longFormLookup() {
  static const std::optional<LongFormLookup> lookup = longFormLookupOf();
  return lookup;
}

// Character by character, for text with bytes outside well-formed UTF-8 too.
std::size_t lengthBound(std::string_view bytes) {
  static const auto starts = [] {
    std::array<SequenceStart, 256> table{};
    for (int b = 0; b < 256; ++b)
      table[static_cast<std::size_t>(b)] = sequenceStart(static_cast<unsigned char>(b));
    return table;
  }();
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t length = 0;
  for (std::size_t i = 0; i < n;) {
    if (n - i >= sizeof(std::uint64_t)) {
      std::uint64_t word = 0;
      std::memcpy(&word, p + i, sizeof word);
      const std::uint64_t high = word & kHighBits;
      // The bytes below 0x80 before the first that is not, in memory order.
      const auto ascii = static_cast<std::size_t>((std::endian::native == std::endian::little
                                                       ? std::countr_zero(high)
                                                       : std::countl_zero(high)) /
                                                  8);
      length += ascii;
      i += ascii;
      if (high == 0) continue;
    }
    const unsigned char lead = p[i];
    // An ASCII byte, or a byte kept as it is: one character.
    ++length;
    const SequenceStart& start = starts[lead];
    if (start.length < 2 || i + start.length > n || !isWholeSequence(p + i, start)) {
      ++i;
      continue;
    }
    if (lead == 0xE2) {  // U+2000 to U+2FFF
      length += longestFormOf(p[i + 1], p[i + 2]) - 1u;
    }
    i += start.length;
  }
  return length;
}

}  // namespace ridizudi
