#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "text/linelength.h"
#include "text/rulebytes.h"

#if defined(__x86_64__)
#include <immintrin.h>

// Nothing in the region runs unless the skip's choice of path is the AVX2 one.
#include "text/avx2_begin.h"

namespace ridizudi {

namespace {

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

__m256i bothLanes(const std::array<char, 16>& t) {
  const __m128i half = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.data()));
  return _mm256_broadcastsi128_si256(half);
}

__m256i highNibbles(__m256i v) {
  return _mm256_and_si256(_mm256_srli_epi16(v, 4), _mm256_set1_epi8(0x0F));
}

// The 32 bytes that end `back` bytes before those of `v`, `before` holding the 32 before `v`.
template <int kBack>
__m256i bytesBack(__m256i v, __m256i before) {
  return _mm256_alignr_epi8(v, _mm256_permute2x128_si256(before, v, 0x21), 16 - kBack);
}

// What each pair of bytes shows, by the high and the low four bits of the first and the high four
// bits of the second.
namespace pair_fault {
constexpr std::array<char, 16> kByHighOfFirst = {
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
constexpr std::array<char, 16> kByLowOfFirst = {kCarry | kOverlong3 | kOverlong2 | kOverlong4,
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
constexpr std::array<char, 16> kByHighOfSecond = {
    kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,
    k80,       k90,       kA0,       kA0,       kTooShort, kTooShort, kTooShort, kTooShort};
}  // namespace pair_fault

// A byte not 0 wherever a byte of `v` breaks UTF-8, given the 32 bytes before it.
__m256i utf8Faults(__m256i v, __m256i before) {
  using namespace pair_fault;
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

// A bit for each byte of `v` that holds any of the bits of `marks`.
std::uint32_t bytesHolding(__m256i v, char marks) {
  return ~static_cast<std::uint32_t>(_mm256_movemask_epi8(
      _mm256_cmpeq_epi8(_mm256_and_si256(v, _mm256_set1_epi8(marks)), _mm256_setzero_si256())));
}

// The tables a measure looks bytes up in, in both lanes: the rule bytes but the LF by their low
// four bits, and the long-form lookup's.
struct MeasureTables {
  explicit MeasureTables(const LongFormLookup& longForms)
      : byFirstHigh(bothLanes(longForms.byFirstHigh)),
        byFirstLow(bothLanes(longForms.byFirstLow)),
        byLastHigh(bothLanes(longForms.byLastHigh)),
        byLastLow(bothLanes(longForms.byLastLow)),
        afterLead(_mm256_set1_epi8(longForms.afterLead)),
        extraOne(longForms.extraOne),
        extraTwo(longForms.extraTwo) {}
  __m256i ruleByLow = ruleBytesByLowBits();
  __m256i byFirstHigh, byFirstLow, byLastHigh, byLastLow;
  __m256i afterLead;  // the bits that need no E2 two bytes back
  char extraOne, extraTwo;

  // For 0, 0xA and 0xD the NUL, the end mark and the CR; elsewhere 0xFF, which no byte below 0x80
  // equals.
  static __m256i ruleBytesByLowBits() {
    static_assert((kNul & 0xF) == 0x0 && (kEndMark & 0xF) == 0xA && (kCR & 0xF) == 0xD);
    constexpr char kNone = static_cast<char>(0xFF);
    return bothLanes({static_cast<char>(kNul), kNone, kNone, kNone, kNone, kNone, kNone, kNone,
                      kNone, kNone, static_cast<char>(kEndMark), kNone, kNone,
                      static_cast<char>(kCR), kNone, kNone});
  }
};

// What 32 bytes tell, as bits: the bytes with a rule of their own, those that start a character,
// and the characters that become two and three, counted where their third byte stands; and the
// faults of UTF-8, given the 32 bytes before.
struct BlockBits {
  std::uint32_t rule = 0, starts = 0, becomeTwo = 0, becomeThree = 0;
  __m256i faults;
};

BlockBits bitsOfBlock(__m256i v, __m256i before, const MeasureTables& longForms) {
  const __m256i low = _mm256_set1_epi8(0x0F);
  const __m256i rule =
      _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_shuffle_epi8(longForms.ruleByLow, v), v),
                      _mm256_cmpeq_epi8(v, _mm256_set1_epi8(kLF)));
  // The characters that become more than one: those of two bytes after their lead, the others
  // after an E2 two bytes back.
  const __m256i prev1 = bytesBack<1>(v, before);
  const __m256i lookedUp = _mm256_and_si256(
      _mm256_and_si256(_mm256_shuffle_epi8(longForms.byFirstHigh, highNibbles(prev1)),
                       _mm256_shuffle_epi8(longForms.byFirstLow, _mm256_and_si256(prev1, low))),
      _mm256_and_si256(_mm256_shuffle_epi8(longForms.byLastHigh, highNibbles(v)),
                       _mm256_shuffle_epi8(longForms.byLastLow, _mm256_and_si256(v, low))));
  const __m256i matched = _mm256_and_si256(
      lookedUp, _mm256_or_si256(longForms.afterLead,
                                _mm256_cmpeq_epi8(bytesBack<2>(v, before),
                                                  _mm256_set1_epi8(static_cast<char>(0xE2)))));
  BlockBits bits;
  bits.rule = static_cast<std::uint32_t>(_mm256_movemask_epi8(rule));
  bits.starts = ~static_cast<std::uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpgt_epi8(_mm256_set1_epi8(-64), v)));
  bits.becomeTwo = bytesHolding(matched, longForms.extraOne);
  bits.becomeThree = bytesHolding(matched, longForms.extraTwo);
  bits.faults = utf8Faults(v, before);
  return bits;
}

std::size_t lengthOfBits(const BlockBits& bits, std::uint32_t inText) {
  const int characters = std::popcount(bits.starts & inText) +
                         std::popcount(bits.becomeTwo & inText) +
                         2 * std::popcount(bits.becomeThree & inText);
  return static_cast<std::size_t>(characters);
}

}  // namespace

// One pass 32 bytes at a time: the rule bytes end the text; a byte of 80-BF is a continuation,
// every other byte starts a character; the faults of UTF-8 are looked for up to and with the byte
// that ends the text, where a sequence cut off shows, and text that has any is bound character by
// character. Bytes past `to` are taken as NULs, in a copy.
LineMeasure measureLineWithAvx2(const char* from, const char* to, const LongFormLookup& lookup) {
  const MeasureTables longForms(lookup);
  std::size_t length = 0;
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
    const BlockBits bits = bitsOfBlock(v, before, longForms);
    if (bits.rule == 0) {
      faultsBefore = _mm256_or_si256(faultsBefore, bits.faults);
      length += lengthOfBits(bits, ~std::uint32_t{0});
      before = v;
      continue;
    }
    const auto textEnd = static_cast<unsigned>(std::countr_zero(bits.rule));
    const std::uint32_t inText = (std::uint32_t{1} << textEnd) - 1;
    const std::uint32_t faultBits = bytesHolding(bits.faults, static_cast<char>(0xFF));
    const bool wellFormed = _mm256_testz_si256(faultsBefore, faultsBefore) != 0 &&
                            (faultBits & ((inText << 1) | 1)) == 0;
    const char* end = p + textEnd;
    if (!wellFormed) return {end, lengthBound({from, static_cast<std::size_t>(end - from)})};
    return {end, length + lengthOfBits(bits, inText)};
  }
}

}  // namespace ridizudi

#include "text/avx2_end.h"

#else  // a processor of another kind: never called there

namespace ridizudi {

LineMeasure measureLineWithAvx2(const char* from, const char*, const LongFormLookup&) {
  return {from, 0};
}

}  // namespace ridizudi

#endif
