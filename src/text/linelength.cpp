#include "text/linelength.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "text/codepage.h"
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

// A character that becomes more than one, and the last two bytes of its UTF-8 sequence.
struct LongForm {
  char32_t character = 0;
  unsigned char first = 0, last = 0;
  bool afterLead = false;  // of two bytes: `first` is its lead
  std::size_t length = 0;
};

// The characters of the ranges that become more than one. A character does so only through a
// plain form of more than one: its own, its composition's (a character of the same
// decomposition), or its letter's (the first of its decomposition); only those are worked out,
// once.
std::vector<LongForm> longFormsInRangesOf() {
  std::vector<Decomposition> longForms;
  for (char32_t character : charactersWithLongPlainForms()) {
    longForms.push_back(decompositionOf(character));
  }
  std::vector<LongForm> found;
  for (const CodePointRange& range : kLongFormRanges) {
    for (char32_t cp = range.from; cp <= range.to; ++cp) {
      const Decomposition parts = decompositionOf(cp);
      const bool mayBeLonger =
          std::any_of(longForms.begin(), longForms.end(), [&parts](const Decomposition& form) {
            // A form of one code point is the same decomposition or the letter exactly when it
            // starts this one.
            return form.size == 1 ? form.parts[0] == parts.parts[0]
                                  : form.size != 0 && form == parts;
          });
      if (!mayBeLonger) continue;
      const std::size_t length = longestFormOf(cp);
      if (length <= 1) continue;
      std::string bytes;
      appendUtf8(bytes, cp);
      found.push_back({cp, static_cast<unsigned char>(bytes[bytes.size() - 2]),
                       static_cast<unsigned char>(bytes.back()), bytes.size() == 2, length});
    }
  }
  return found;
}

const std::vector<LongForm>& longFormsInRanges() {
  static const std::vector<LongForm> forms = longFormsInRangesOf();
  return forms;
}

// The four nibble sets of the characters a bit stands for: it stands for exactly them when every
// combination of the sets is one of them.
struct BitNibbles {
  std::array<std::uint16_t, 4> sets{};
  std::size_t characters = 0;
  bool afterLead = false;
  std::size_t length = 0;
  static std::array<std::uint16_t, 4> setsOf(const LongForm& form) {
    const auto bit = [](unsigned nibble) { return static_cast<std::uint16_t>(1u << nibble); };
    return {bit(form.first >> 4), bit(form.first & 0xFu), bit(form.last >> 4),
            bit(form.last & 0xFu)};
  }
  bool takes(const LongForm& form) const {
    if (form.afterLead != afterLead || form.length != length) return false;
    std::size_t combinations = 1;
    const auto added = setsOf(form);
    for (std::size_t k = 0; k < sets.size(); ++k) {
      combinations *=
          static_cast<std::size_t>(std::popcount(static_cast<unsigned>(sets[k] | added[k])));
    }
    return combinations == characters + 1;
  }
  void add(const LongForm& form) {
    const auto added = setsOf(form);
    for (std::size_t k = 0; k < sets.size(); ++k) sets[k] |= added[k];
    ++characters;
  }
};

std::optional<LongFormLookup> longFormLookupOf() {
  std::vector<BitNibbles> bits;
  for (const LongForm& form : longFormsInRanges()) {
    if (form.length > 3) return std::nullopt;
    auto it = std::find_if(bits.begin(), bits.end(),
                           [&form](const BitNibbles& bit) { return bit.takes(form); });
    if (it == bits.end()) {
      if (bits.size() == 8) return std::nullopt;
      bits.push_back({{}, 0, form.afterLead, form.length});
      it = bits.end() - 1;
    }
    it->add(form);
  }
  LongFormLookup lookup;
  std::array<std::array<char, 16>*, 4> tables = {&lookup.byFirstHigh, &lookup.byFirstLow,
                                                 &lookup.byLastHigh, &lookup.byLastLow};
  for (std::size_t b = 0; b < bits.size(); ++b) {
    const char mark = static_cast<char>(1u << b);
    for (std::size_t k = 0; k < tables.size(); ++k) {
      for (unsigned nibble = 0; nibble < 16; ++nibble) {
        if ((bits[b].sets[k] >> nibble) & 1u) (*tables[k])[nibble] |= mark;
      }
    }
    if (bits[b].afterLead) lookup.afterLead |= mark;
    (bits[b].length == 2 ? lookup.extraOne : lookup.extraTwo) |= mark;
  }
  return lookup;
}

// What each character of the ranges becomes beyond one character, 0 for most.
struct ExtraLengths {
  std::array<std::uint8_t, 0x800> twoBytes{};
  std::array<std::uint8_t, 0x1000> afterE2{};
};

const ExtraLengths& extraLengths() {
  static const ExtraLengths extra = [] {
    ExtraLengths lengths;
    for (const LongForm& form : longFormsInRanges()) {
      const auto beyond = static_cast<std::uint8_t>(form.length - 1);
      if (form.afterLead) {
        lengths.twoBytes[form.character] = beyond;
      } else {
        lengths.afterE2[form.character - kLongFormRanges[1].from] = beyond;
      }
    }
    return lengths;
  }();
  return extra;
}

}  // namespace

const std::optional<LongFormLookup>& longFormLookup() {
  static const std::optional<LongFormLookup> lookup = longFormLookupOf();
  return lookup;
}

// The ranges that lengthBound and the AVX2 lookup take by their UTF-8 bytes: two bytes, and E2.
static_assert(kLongFormRanges[0].from == 0x80 && kLongFormRanges[0].to == 0x7FF &&
              kLongFormRanges[1].from == 0x2000 && kLongFormRanges[1].to == 0x2FFF);

// Character by character, for text with bytes outside well-formed UTF-8 too.
std::size_t lengthBound(std::string_view bytes) {
  const ExtraLengths& extra = extraLengths();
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
    const SequenceStart& start = kSequenceStarts[lead];
    if (start.length < 2 || i + start.length > n || !isWholeSequence(p + i, start)) {
      ++i;
      continue;
    }
    if (start.length == 2) {
      length += extra.twoBytes[codePointOf(p + i, 2)];
    } else if (lead == 0xE2) {
      length += extra.afterE2[codePointOf(p + i, 3) - kLongFormRanges[1].from];
    }
    i += start.length;
  }
  return length;
}

}  // namespace ridizudi
