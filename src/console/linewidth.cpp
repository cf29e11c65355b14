#include "console/linewidth.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <vector>

#include "console/plainforms.h"
#include "console/rulebytes.h"
#include "console/utf8sequence.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace ridizudi {

namespace {

// The bound character by character, for text with bytes outside well-formed UTF-8 too.
std::size_t widthBoundByCharacter(std::string_view bytes) {
  static const auto starts = [] {
    std::array<SequenceStart, 256> table{};
    for (int b = 0; b < 256; ++b)
      table[static_cast<std::size_t>(b)] = sequenceStart(static_cast<unsigned char>(b));
    return table;
  }();
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t width = 0;
  for (std::size_t i = 0; i < n;) {
    const unsigned char lead = p[i];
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
  return width;
}

#if defined(__SSE2__)
constexpr std::size_t kBlock = 64;

// One bit a byte of a block of 64, for what checking UTF-8 needs.
struct Utf8Masks {
  std::uint64_t continuation = 0;  // 80-BF
  std::uint64_t lead2 = 0;         // C2-DF
  std::uint64_t lead3 = 0;         // E0-EF
  std::uint64_t lead4 = 0;         // F0-F4
  std::uint64_t bad = 0;           // C0, C1, F5-FF: in no well-formed sequence
  std::uint64_t e0 = 0, ed = 0, f0 = 0, f4 = 0, e2 = 0;
  std::uint64_t from90 = 0, fromA0 = 0;  // bytes of 90 or A0 and up
};

std::uint64_t bitsOf(__m128i hits) {
  return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hits)));
}

// Bytes from `low` to `high`, as signed compares of the bytes moved down by 0x80.
__m128i inRange(__m128i biased, unsigned char low, unsigned char high) {
  const __m128i lo = _mm_set1_epi8(static_cast<char>(low ^ 0x80));
  const __m128i hi = _mm_set1_epi8(static_cast<char>(high ^ 0x80));
  return _mm_andnot_si128(_mm_or_si128(_mm_cmplt_epi8(biased, lo), _mm_cmpgt_epi8(biased, hi)),
                          _mm_set1_epi8(-1));
}

Utf8Masks utf8Masks(const unsigned char* block) {
  Utf8Masks m;
  for (int part = 0; part < 4; ++part) {
    const __m128i v =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + std::ptrdiff_t{16} * part));
    const __m128i b = _mm_xor_si128(v, _mm_set1_epi8(static_cast<char>(0x80)));
    const int shift = 16 * part;
    const auto is = [&b](unsigned char value) {
      return _mm_cmpeq_epi8(b, _mm_set1_epi8(static_cast<char>(value ^ 0x80)));
    };
    m.continuation |= bitsOf(inRange(b, 0x80, 0xBF)) << shift;
    m.lead2 |= bitsOf(inRange(b, 0xC2, 0xDF)) << shift;
    m.lead3 |= bitsOf(inRange(b, 0xE0, 0xEF)) << shift;
    m.lead4 |= bitsOf(inRange(b, 0xF0, 0xF4)) << shift;
    m.bad |= bitsOf(_mm_or_si128(inRange(b, 0xC0, 0xC1), inRange(b, 0xF5, 0xFF))) << shift;
    m.e0 |= bitsOf(is(0xE0)) << shift;
    m.ed |= bitsOf(is(0xED)) << shift;
    m.f0 |= bitsOf(is(0xF0)) << shift;
    m.f4 |= bitsOf(is(0xF4)) << shift;
    m.e2 |= bitsOf(is(0xE2)) << shift;
    m.from90 |= bitsOf(inRange(b, 0x90, 0xFF)) << shift;
    m.fromA0 |= bitsOf(inRange(b, 0xA0, 0xFF)) << shift;
  }
  return m;
}

// The bound 64 bytes at a time, for text that is well-formed UTF-8 throughout: a character for
// each byte that is no continuation byte, more for the few wide plain forms. None when the text
// holds anything else.
template <bool kHardwareCount>
[[gnu::always_inline]] inline std::optional<std::size_t> widthBoundOfUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t width = 0;
  std::uint64_t owed = 0;  // continuation bytes that the last block's leads ask of this one
  std::uint64_t narrowCarried = 0;  // its last byte an E0, ED, F0 or F4 (bits 0 to 3)
  std::array<unsigned char, kBlock> tail{};
  for (std::size_t at = 0; at < n; at += kBlock) {
    const std::size_t count = std::min(kBlock, n - at);
    const unsigned char* block = p + at;
    if (count < kBlock) {
      tail.fill(0);
      std::copy(block, block + count, tail.begin());
      block = tail.data();
    }
    const Utf8Masks m = utf8Masks(block);
    const std::uint64_t asked = (m.lead2 << 1) | (m.lead3 << 1) | (m.lead3 << 2) | (m.lead4 << 1) |
                                (m.lead4 << 2) | (m.lead4 << 3) | owed;
    // The leads whose second byte has a narrower range than 80-BF: shortest forms, no
    // surrogates, nothing past U+10FFFF; a lead in the last byte is checked in the next block.
    const std::uint64_t needA0 = (m.e0 << 1) | (narrowCarried & 1);
    const std::uint64_t belowA0 = (m.ed << 1) | (narrowCarried >> 1 & 1);
    const std::uint64_t need90 = (m.f0 << 1) | (narrowCarried >> 2 & 1);
    const std::uint64_t below90 = (m.f4 << 1) | (narrowCarried >> 3 & 1);
    const bool secondsFit = (needA0 & ~m.fromA0) == 0 && (belowA0 & m.fromA0) == 0 &&
                            (need90 & ~m.from90) == 0 && (below90 & m.from90) == 0;
    if (m.bad != 0 || asked != m.continuation || !secondsFit) return std::nullopt;
    narrowCarried = (m.e0 >> 63) | (m.ed >> 63) << 1 | (m.f0 >> 63) << 2 | (m.f4 >> 63) << 3;
    owed = (m.lead2 >> 63) | (m.lead3 >> 63) | (m.lead3 >> 62) | (m.lead4 >> 63) | (m.lead4 >> 62) |
           (m.lead4 >> 61);
    const std::uint64_t inText =
        count == kBlock ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
    std::uint64_t starts = ~m.continuation & inText;
    if constexpr (kHardwareCount) {
      width += static_cast<std::size_t>(std::popcount(starts));
    } else {
      for (; starts != 0; starts &= starts - 1) ++width;
    }
    for (std::uint64_t e2 = m.e2; e2 != 0; e2 &= e2 - 1) {
      const std::size_t i = at + static_cast<std::size_t>(std::countr_zero(e2));
      if (i + 2 >= n) return std::nullopt;  // cut off by the end of the text
      width += widestFormOf(p[i + 1], p[i + 2]) - 1u;
    }
  }
  if (owed != 0) return std::nullopt;  // a sequence cut off by the end of the text
  return width;
}

[[gnu::target("popcnt")]] std::optional<std::size_t> widthBoundCounted(std::string_view bytes) {
  return widthBoundOfUtf8<true>(bytes);
}
#endif

#if defined(__x86_64__)
#define RIDIZUDI_UTF8_AVX2 1
#endif

#if defined(RIDIZUDI_UTF8_AVX2)
// UTF-8 checked 32 bytes at a time by three lookups, by the high and the low four bits of each
// byte's predecessor and by the high four bits of the byte itself, whose AND holds a bit for each
// fault that the pair shows (the method of Keiser and Lemire); the bytes two and three back tell
// which continuation bytes a sequence of three or four asks for. Bit 6 stands for two faults
// that no pair shows together.
namespace pair_fault {
constexpr char kTooShort = 1 << 0;                         // a lead, then no continuation
constexpr char kTooLong = 1 << 1;                          // ASCII, then a continuation
constexpr char kOverlong3 = 1 << 2;                        // E0 80-9F
constexpr char kTooLarge = 1 << 3;                         // F4 90-BF, F5-FF 90-BF
constexpr char kSurrogate = 1 << 4;                        // ED A0-BF
constexpr char kOverlong2 = 1 << 5;                        // C0-C1, then a continuation
constexpr char kTooLarge1000 = 1 << 6;                     // F5-FF 80-8F
constexpr char kOverlong4 = 1 << 6;                        // F0 80-8F
constexpr char kTwoConts = static_cast<char>(1 << 7);      // a continuation after a continuation
constexpr char kCarry = kTooShort | kTooLong | kTwoConts;  // faults the low bits do not decide
}  // namespace pair_fault

[[gnu::target("avx2")]] __m256i bothLanes(const std::array<char, 16>& t) {
  const __m128i half = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.data()));
  return _mm256_broadcastsi128_si256(half);
}

[[gnu::target("avx2")]] __m256i highNibbles(__m256i v) {
  return _mm256_and_si256(_mm256_srli_epi16(v, 4), _mm256_set1_epi8(0x0F));
}

// The 32 bytes that end `back` bytes before those of `v`, `before` holding the 32 before `v`.
template <int kBack>
[[gnu::target("avx2")]] __m256i bytesBack(__m256i v, __m256i before) {
  return _mm256_alignr_epi8(v, _mm256_permute2x128_si256(before, v, 0x21), 16 - kBack);
}

// A byte not 0 wherever a byte of `v` breaks UTF-8, given the 32 bytes before it.
[[gnu::target("avx2")]] __m256i utf8Faults(__m256i v, __m256i before) {
  using namespace pair_fault;
  static constexpr std::array<char, 16> kByHighOfFirst = {
      kTooLong,
      kTooLong,
      kTooLong,
      kTooLong,
      kTooLong,
      kTooLong,
      kTooLong,
      kTooLong,
      kTwoConts,
      kTwoConts,
      kTwoConts,
      kTwoConts,
      kTooShort | kOverlong2,
      kTooShort,
      kTooShort | kOverlong3 | kSurrogate,
      kTooShort | kTooLarge | kTooLarge1000 | kOverlong4};
  constexpr char kLarge = kCarry | kTooLarge | kTooLarge1000;
  static constexpr std::array<char, 16> kByLowOfFirst = {
      kCarry | kOverlong3 | kOverlong2 | kOverlong4,
      kCarry | kOverlong2,
      kCarry,
      kCarry,
      kCarry | kTooLarge,
      kLarge,
      kLarge,
      kLarge,
      kLarge,
      kLarge,
      kLarge,
      kLarge,
      kLarge,
      kLarge | kSurrogate,
      kLarge,
      kLarge};
  constexpr char k80 = kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge1000 | kOverlong4;
  constexpr char k90 = kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge;
  constexpr char kA0 = kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge;
  static constexpr std::array<char, 16> kByHighOfSecond = {
      kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,
      k80,       k90,       kA0,       kA0,       kTooShort, kTooShort, kTooShort, kTooShort};
  const __m256i prev1 = bytesBack<1>(v, before);
  const __m256i pairs = _mm256_and_si256(
      _mm256_and_si256(_mm256_shuffle_epi8(bothLanes(kByHighOfFirst), highNibbles(prev1)),
                       _mm256_shuffle_epi8(bothLanes(kByLowOfFirst),
                                           _mm256_and_si256(prev1, _mm256_set1_epi8(0x0F)))),
      _mm256_shuffle_epi8(bothLanes(kByHighOfSecond), highNibbles(v)));
  // A third byte after E0-EF, a fourth after F0-FF, must be a continuation (kTwoConts above).
  const __m256i third = _mm256_subs_epu8(bytesBack<2>(v, before), _mm256_set1_epi8(0xE0 - 0x80));
  const __m256i fourth = _mm256_subs_epu8(bytesBack<3>(v, before), _mm256_set1_epi8(0xF0 - 0x80));
  const __m256i asked =
      _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(static_cast<char>(0x80)));
  return _mm256_xor_si256(asked, pairs);
}

// The characters from U+2000 to U+2FFF that become more than one, as bits of four tables by the
// high and low four bits of their second and third bytes (each after E2): a bit for each
// character, set in each table where its bytes have those bits, so the AND of the four lookups
// holds its bit exactly where its bytes stand. `extraOne` and `extraTwo` hold the bits of those
// that become two and three. None when there are more than eight of them.
struct WideLookup {
  std::array<char, 16> bySecondHigh{}, bySecondLow{}, byThirdHigh{}, byThirdLow{};
  char extraOne = 0, extraTwo = 0;
};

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
std::optional<WideLookup> wideLookupOf() {
  std::vector<Decomposition> longForms;
  for (char32_t character : charactersWithLongPlainForms()) {
    longForms.push_back(decompositionOf(character));
  }
  WideLookup lookup;
  int bit = 0;
  for (char32_t cp = kWideFrom; cp <= kWideTo; ++cp) {
    const Decomposition parts = decompositionOf(cp);
    const bool mayBeWide =
        std::any_of(longForms.begin(), longForms.end(), [&parts](const Decomposition& form) {
          // A form of one code point is the same decomposition or the letter exactly when it
          // starts this one.
          return form.size == 1 ? form.parts[0] == parts.parts[0] : form.size != 0 && form == parts;
        });
    if (!mayBeWide) continue;
    const std::size_t width = widestFormOf(cp);
    if (width <= 1) continue;
    if (bit == 8 || width > 3) return std::nullopt;
    const char mark = static_cast<char>(1 << bit++);
    const auto second = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
    const auto third = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    lookup.bySecondHigh[second >> 4] |= mark;
    lookup.bySecondLow[second & 0xF] |= mark;
    lookup.byThirdHigh[third >> 4] |= mark;
    lookup.byThirdLow[third & 0xF] |= mark;
    (width == 2 ? lookup.extraOne : lookup.extraTwo) |= mark;
  }
  return lookup;
}

const std::optional<WideLookup>& wideLookup() {
  static const std::optional<WideLookup> lookup = wideLookupOf();
  return lookup;
}

// A bit for each byte of `v` that holds any of the bits of `marks`.
[[gnu::target("avx2")]] std::uint32_t bytesHolding(__m256i v, char marks) {
  return ~static_cast<std::uint32_t>(_mm256_movemask_epi8(
      _mm256_cmpeq_epi8(_mm256_and_si256(v, _mm256_set1_epi8(marks)), _mm256_setzero_si256())));
}

// One pass 32 bytes at a time: the rule bytes end the text; a byte of 80-BF is a continuation,
// every other byte starts a character; the faults of UTF-8 are looked for up to and with the byte
// that ends the text, where a sequence cut off shows. Bytes past `to` are taken as NULs, in a copy.
[[gnu::target("avx2,popcnt")]] LineMeasure measureLineAvx2(const char* from, const char* to,
                                                           const WideLookup& wide) {
  static_assert((kNul & 0xF) == 0x0 && (kEndMark & 0xF) == 0xA && (kCR & 0xF) == 0xD);
  constexpr char kNone = static_cast<char>(0xFF);
  const __m256i ruleByLow = bothLanes({static_cast<char>(kNul), kNone, kNone, kNone, kNone, kNone,
                                       kNone, kNone, kNone, kNone, static_cast<char>(kEndMark),
                                       kNone, kNone, static_cast<char>(kCR), kNone, kNone});
  const __m256i bySecondHigh = bothLanes(wide.bySecondHigh);
  const __m256i bySecondLow = bothLanes(wide.bySecondLow);
  const __m256i byThirdHigh = bothLanes(wide.byThirdHigh);
  const __m256i byThirdLow = bothLanes(wide.byThirdLow);
  const char extraOne = wide.extraOne;
  const char extraTwo = wide.extraTwo;
  std::size_t width = 0;
  __m256i faultsBefore = _mm256_setzero_si256();  // those of the blocks before, all text
  __m256i before = _mm256_setzero_si256();        // a line starts after an LF, or at the start
  alignas(32) std::array<char, 32> tail{};
  for (const char* p = from;; p += 32) {
    __m256i v;
    if (to - p >= 32) {
      v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    } else {
      tail.fill(0);
      std::copy(p, to, tail.begin());
      v = _mm256_load_si256(reinterpret_cast<const __m256i*>(tail.data()));
    }
    const __m256i rule = _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_shuffle_epi8(ruleByLow, v), v),
                                         _mm256_cmpeq_epi8(v, _mm256_set1_epi8(kLF)));
    const auto ruleBits = static_cast<std::uint32_t>(_mm256_movemask_epi8(rule));
    const __m256i faults = utf8Faults(v, before);
    const auto starts = ~static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpgt_epi8(_mm256_set1_epi8(-64), v)));
    // The characters that become more than one, counted where their third byte stands, after an
    // E2 two bytes back.
    const __m256i prev1 = bytesBack<1>(v, before);
    const __m256i lookedUp = _mm256_and_si256(
        _mm256_and_si256(
            _mm256_shuffle_epi8(bySecondHigh, highNibbles(prev1)),
            _mm256_shuffle_epi8(bySecondLow, _mm256_and_si256(prev1, _mm256_set1_epi8(0x0F)))),
        _mm256_and_si256(
            _mm256_shuffle_epi8(byThirdHigh, highNibbles(v)),
            _mm256_shuffle_epi8(byThirdLow, _mm256_and_si256(v, _mm256_set1_epi8(0x0F)))));
    const __m256i matched = _mm256_and_si256(
        lookedUp,
        _mm256_cmpeq_epi8(bytesBack<2>(v, before), _mm256_set1_epi8(static_cast<char>(0xE2))));
    const std::uint32_t becomeTwo = bytesHolding(matched, extraOne);
    const std::uint32_t becomeThree = bytesHolding(matched, extraTwo);
    if (ruleBits == 0) {
      faultsBefore = _mm256_or_si256(faultsBefore, faults);
      width += static_cast<std::size_t>(std::popcount(starts) + std::popcount(becomeTwo) +
                                        2 * std::popcount(becomeThree));
      before = v;
      continue;
    }
    // The text ends in this block: its faults are looked for up to and with the byte that ends
    // it, where a sequence cut off shows.
    const auto textEnd = static_cast<unsigned>(std::countr_zero(ruleBits));
    const std::uint32_t inText = (std::uint32_t{1} << textEnd) - 1;
    width += static_cast<std::size_t>(std::popcount(starts & inText) +
                                      std::popcount(becomeTwo & inText) +
                                      2 * std::popcount(becomeThree & inText));
    const std::uint32_t faultBits = bytesHolding(faults, static_cast<char>(0xFF));
    const bool wellFormed = _mm256_testz_si256(faultsBefore, faultsBefore) != 0 &&
                            (faultBits & ((inText << 1) | 1)) == 0;
    const char* end = p + textEnd;
    if (!wellFormed) width = widthBoundByCharacter({from, static_cast<std::size_t>(end - from)});
    return {end, width};
  }
}
#endif

}  // namespace

LineMeasure measureLine(const char* from, const char* to) {
#if defined(RIDIZUDI_UTF8_AVX2)
  static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
  if (avx2 && wideLookup()) return measureLineAvx2(from, to, *wideLookup());
#endif
  const char* end = from;
  while (end < to && !isLineRuleByte(static_cast<unsigned char>(*end))) ++end;
  return {end, widthBound({from, static_cast<std::size_t>(end - from)})};
}

std::size_t widthBound(std::string_view bytes) {
#if defined(__SSE2__)
  static const bool hardwareCount = __builtin_cpu_supports("popcnt");
  if (auto width = hardwareCount ? widthBoundCounted(bytes) : widthBoundOfUtf8<false>(bytes)) {
    return *width;
  }
#endif
  return widthBoundByCharacter(bytes);
}

}  // namespace ridizudi
