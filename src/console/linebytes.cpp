#include "console/linebytes.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ridizudi {

namespace {

constexpr unsigned char kCR = 0x0D;
constexpr unsigned char kLF = 0x0A;
constexpr unsigned char kNul = 0x00;
constexpr unsigned char kEndMark = 0x1A;

bool isLineRuleByte(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b == kCR || b == kLF || b == kNul || b == kEndMark;
}

// A mark in the high bit of every byte of `word` that is zero; bytes after a marked one in memory
// order may be marked too, but no byte before it.
constexpr std::uint64_t zeroBytes(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  return (word - kOnes) & ~word & kHighBits;
}

constexpr std::uint64_t everyByte(unsigned char b) {
  return 0x0101010101010101ULL * b;
}

// Eight bytes at a time where the processor has no wider compare.
const char* findInWords(const char* p, const char* to) {
  while (to - p >= 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, p, sizeof word);
    const std::uint64_t hits = zeroBytes(word) | zeroBytes(word ^ everyByte(kCR)) |
                               zeroBytes(word ^ everyByte(kLF)) |
                               zeroBytes(word ^ everyByte(kEndMark));
    if (hits != 0) break;  // the byte-by-byte loop below finds which one
    p += 8;
  }
  while (p < to && !isLineRuleByte(*p)) ++p;
  return p;
}

}  // namespace

const char* findLineRuleByte(const char* from, const char* to) {
  const char* p = from;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8(static_cast<char>(kCR));
  const __m128i lf = _mm_set1_epi8(static_cast<char>(kLF));
  const __m128i nul = _mm_setzero_si128();
  const __m128i mark = _mm_set1_epi8(static_cast<char>(kEndMark));
  while (to - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hits =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)),
                     _mm_or_si128(_mm_cmpeq_epi8(v, nul), _mm_cmpeq_epi8(v, mark)));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
    if (mask != 0) return p + std::countr_zero(mask);
    p += 16;
  }
#endif
  return findInWords(p, to);
}

}  // namespace ridizudi
