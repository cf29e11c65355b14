#include "console/linebytes.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "console/rulebytes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#define RIDIZUDI_AVX2_PATH 1
#endif

namespace ridizudi {

namespace {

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
  while (p < to && !isLineRuleByte(static_cast<unsigned char>(*p))) ++p;
  return p;
}

constexpr std::size_t kBlock = 64;

// One bit a byte of a block of 64: its CRs, its LFs, and its NULs and end marks.
struct BlockMasks {
  std::uint64_t cr = 0;
  std::uint64_t lf = 0;
  std::uint64_t nulOrMark = 0;
};

// What passing a block needs: its LFs, whether it is taken whole (no NUL or end mark, and its LFs
// exactly the bytes after its CRs, a CR in the last byte of the block before counting), and
// whether its own last byte is a CR.
struct BlockCheck {
  std::uint64_t lf = 0;
  bool takenWhole = false;
  bool crInLastByte = false;
};

// The same for four blocks of lines ended by LF alone: the LFs of each, and whether all four are
// taken whole.
struct GroupCheck {
  std::array<std::uint64_t, 4> lf{};
  bool takenWhole = true;
};

BlockCheck checkMasks(const BlockMasks& masks, std::uint64_t crCarried) {
  return {masks.lf, masks.nulOrMark == 0 && masks.lf == ((masks.cr << 1) | crCarried),
          (masks.cr >> (kBlock - 1)) != 0};
}

struct BaselineMasks {
#if defined(__SSE2__)
  static std::uint64_t bitsOf(__m128i hits) {
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hits)));
  }
  static BlockMasks of(const char* block) {
    const __m128i cr = _mm_set1_epi8(static_cast<char>(kCR));
    const __m128i lf = _mm_set1_epi8(static_cast<char>(kLF));
    const __m128i nul = _mm_setzero_si128();
    const __m128i mark = _mm_set1_epi8(static_cast<char>(kEndMark));
    BlockMasks masks;
    for (int part = 0; part < 4; ++part) {
      const __m128i v =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + std::ptrdiff_t{16} * part));
      const int shift = 16 * part;
      masks.cr |= bitsOf(_mm_cmpeq_epi8(v, cr)) << shift;
      masks.lf |= bitsOf(_mm_cmpeq_epi8(v, lf)) << shift;
      masks.nulOrMark |= bitsOf(_mm_or_si128(_mm_cmpeq_epi8(v, nul), _mm_cmpeq_epi8(v, mark)))
                         << shift;
    }
    return masks;
  }
#else
  // Byte by byte, for processors with no vector compare here.
  static BlockMasks of(const char* block) {
    BlockMasks masks;
    for (std::size_t i = 0; i < kBlock; ++i) {
      const auto b = static_cast<unsigned char>(block[i]);
      const std::uint64_t bit = std::uint64_t{1} << i;
      if (b == kCR) masks.cr |= bit;
      if (b == kLF) masks.lf |= bit;
      if (b == kNul || b == kEndMark) masks.nulOrMark |= bit;
    }
    return masks;
  }
#endif
  static BlockCheck check(const char* block, const char*, std::uint64_t crCarried) {
    return checkMasks(of(block), crCarried);
  }
  // For lines ended by LF alone: a block is taken whole when it holds no CR, NUL or end mark.
  static BlockCheck checkLfAlone(const char* block) {
    const BlockMasks masks = of(block);
    return {masks.lf, masks.nulOrMark == 0 && masks.cr == 0, false};
  }
  static GroupCheck checkLfGroup(const char* group) {
    GroupCheck check;
    for (std::size_t i = 0; i < check.lf.size(); ++i) {
      const BlockCheck block = checkLfAlone(group + i * kBlock);
      check.lf[i] = block.lf;
      check.takenWhole = check.takenWhole && block.takenWhole;
    }
    return check;
  }
  // For CR LF ends, past the first block of a pass: the byte before the group is in the buffer.
  static GroupCheck checkCrLfGroup(const char* group) {
    GroupCheck check;
    std::uint64_t crCarried = group[-1] == static_cast<char>(kCR) ? 1 : 0;
    for (std::size_t i = 0; i < check.lf.size(); ++i) {
      const BlockCheck block = checkMasks(of(group + i * kBlock), crCarried);
      check.lf[i] = block.lf;
      check.takenWhole = check.takenWhole && block.takenWhole;
      crCarried = block.crInLastByte ? 1 : 0;
    }
    return check;
  }
};

#if defined(RIDIZUDI_AVX2_PATH)
struct Avx2Masks {
  [[gnu::target("avx2")]] static std::uint64_t bitsOf(__m256i hits) {
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(hits)));
  }
  [[gnu::target("avx2")]] static BlockMasks of(const char* block) {
    const __m256i cr = _mm256_set1_epi8(static_cast<char>(kCR));
    const __m256i lf = _mm256_set1_epi8(static_cast<char>(kLF));
    const __m256i nul = _mm256_setzero_si256();
    const __m256i mark = _mm256_set1_epi8(static_cast<char>(kEndMark));
    BlockMasks masks;
    for (int part = 0; part < 2; ++part) {
      const __m256i v =
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + std::ptrdiff_t{32} * part));
      const int shift = 32 * part;
      masks.cr |= bitsOf(_mm256_cmpeq_epi8(v, cr)) << shift;
      masks.lf |= bitsOf(_mm256_cmpeq_epi8(v, lf)) << shift;
      masks.nulOrMark |=
          bitsOf(_mm256_or_si256(_mm256_cmpeq_epi8(v, nul), _mm256_cmpeq_epi8(v, mark))) << shift;
    }
    return masks;
  }
  // The bytes with a rule of their own but the LF, looked up by their low four bits in a table
  // that holds, for 0, 0xA and 0xD, the NUL, the end mark and (with `withCR`) the CR, and
  // elsewhere 0xFF, which no byte below 0x80 equals (the lookup gives 0 for the others).
  template <bool kWithCR>
  [[gnu::target("avx2")]] static __m256i ruleBytesButLf(__m256i v) {
    static_assert((kNul & 0xF) == 0x0 && (kEndMark & 0xF) == 0xA && (kCR & 0xF) == 0xD);
    constexpr char kNone = static_cast<char>(0xFF);
    constexpr char kCROrNone = kWithCR ? static_cast<char>(kCR) : kNone;
    const __m256i byLowBits = _mm256_setr_epi8(
        static_cast<char>(kNul), kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone,
        static_cast<char>(kEndMark), kNone, kNone, kCROrNone, kNone, kNone, static_cast<char>(kNul),
        kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, static_cast<char>(kEndMark),
        kNone, kNone, kCROrNone, kNone, kNone);
    return _mm256_cmpeq_epi8(_mm256_shuffle_epi8(byLowBits, v), v);
  }
  // 32 bytes of lines ended by CR LF, the byte before them in the buffer: their LFs as bits; into
  // `odd` their NULs, end marks, and every LF not after a CR or CR not before an LF, which one
  // compare of the bytes loaded a byte early tells.
  [[gnu::target("avx2")]] static std::uint64_t crLfPart(const char* at, __m256i& odd) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at - 1));
    const __m256i lfs = _mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(kLF)));
    odd = _mm256_or_si256(odd, ruleBytesButLf<false>(v));
    odd = _mm256_or_si256(odd,
                          _mm256_xor_si256(lfs, _mm256_cmpeq_epi8(before, _mm256_set1_epi8(kCR))));
    return bitsOf(lfs);
  }
  // 32 bytes of lines ended by LF alone: their LFs as bits; into `odd` their CRs, NULs and end
  // marks.
  [[gnu::target("avx2")]] static std::uint64_t lfAlonePart(const char* at, __m256i& odd) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    odd = _mm256_or_si256(odd, ruleBytesButLf<true>(v));
    return bitsOf(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(kLF))));
  }
  // Past the first block, the byte before each byte is in the buffer.
  [[gnu::target("avx2")]] static BlockCheck check(const char* block, const char* from,
                                                  std::uint64_t crCarried) {
    if (block == from) return checkMasks(of(block), crCarried);
    __m256i odd = _mm256_setzero_si256();
    const std::uint64_t lfBits = crLfPart(block, odd) | crLfPart(block + 32, odd) << 32;
    return {lfBits, _mm256_testz_si256(odd, odd) != 0, block[kBlock - 1] == static_cast<char>(kCR)};
  }
  // For lines ended by LF alone: one mask, of the LFs; the CRs, NULs and end marks only tested.
  [[gnu::target("avx2")]] static BlockCheck checkLfAlone(const char* block) {
    __m256i odd = _mm256_setzero_si256();
    const std::uint64_t lfBits = lfAlonePart(block, odd) | lfAlonePart(block + 32, odd) << 32;
    return {lfBits, _mm256_testz_si256(odd, odd) != 0, false};
  }
  // Four blocks with one test of what would stop them, 32 bytes at a time by `part`.
  template <std::uint64_t (*part)(const char*, __m256i&)>
  [[gnu::target("avx2")]] static GroupCheck checkGroup(const char* group) {
    GroupCheck check;
    __m256i odd = _mm256_setzero_si256();
    for (std::size_t i = 0; i < check.lf.size(); ++i) {
      const char* block = group + i * kBlock;
      check.lf[i] = part(block, odd) | part(block + 32, odd) << 32;
    }
    check.takenWhole = _mm256_testz_si256(odd, odd) != 0;
    return check;
  }
  [[gnu::target("avx2")]] static GroupCheck checkLfGroup(const char* group) {
    return checkGroup<lfAlonePart>(group);
  }
  // For CR LF ends, past the first block of a pass.
  [[gnu::target("avx2")]] static GroupCheck checkCrLfGroup(const char* group) {
    return checkGroup<crLfPart>(group);
  }
};
#endif

// The number of set bits; without the processor's own count, a loop over the few there are.
template <bool kHardwareCount>
[[gnu::always_inline]] inline std::uint64_t bitCount(std::uint64_t bits) {
  if constexpr (kHardwareCount) {
    return static_cast<std::uint64_t>(std::popcount(bits));
  } else {
    std::uint64_t count = 0;
    for (; bits != 0; bits &= bits - 1) ++count;
    return count;
  }
}

// How the lines that passBlocks passes end: in CR LF, or in LF alone with no CR anywhere.
enum class Ends { CrLf, LfAlone };

// Four blocks: a line that starts and ends among them has fewer than 255 bytes.
constexpr std::size_t kGroup = 4 * kBlock;

// Passes the four blocks at `p` at once when all are taken whole, their lines fit in `most` and
// the line that ends in them first is short enough; false, passing nothing, otherwise. Only that
// first line can be too long for the cut, so the rest need no test of their length.
template <typename Masks, bool kHardwareCount, Ends kEnds>
[[gnu::always_inline]] inline bool passGroup(const char* p, std::uint64_t most, std::size_t longest,
                                             PlainLines& passed) {
  const GroupCheck blocks =
      kEnds == Ends::LfAlone ? Masks::checkLfGroup(p) : Masks::checkCrLfGroup(p);
  if (!blocks.takenWhole) return false;
  std::uint64_t ends = 0;
  for (std::uint64_t lf : blocks.lf) ends += bitCount<kHardwareCount>(lf);
  if (ends > most - passed.count) return false;
  if (ends == 0) return true;
  // The blocks that hold an LF, as bits, tell the first and the last of them without a branch on
  // which they are: any of the four may be.
  unsigned holding = 0;
  for (std::size_t i = 0; i < blocks.lf.size(); ++i) {
    holding |= static_cast<unsigned>(blocks.lf[i] != 0) << i;
  }
  const auto first = static_cast<std::size_t>(std::countr_zero(holding));
  // The text of the first line ends before its CR, or before its LF alone.
  const char* firstEnd =
      p + first * kBlock + std::countr_zero(blocks.lf[first]) - (kEnds == Ends::CrLf ? 1 : 0);
  if (firstEnd - passed.next >= static_cast<std::ptrdiff_t>(longest)) return false;
  constexpr std::array<std::uint8_t, 16> kLastHolding = {0, 0, 1, 1, 2, 2, 2, 2,
                                                         3, 3, 3, 3, 3, 3, 3, 3};
  const std::size_t last = kLastHolding[holding];
  passed.count += ends;
  passed.next =
      p + last * kBlock + (kBlock - static_cast<std::size_t>(std::countl_zero(blocks.lf[last])));
  return true;
}

// The LFs of a block taken whole end its lines; only the first line end of a block can close a
// line long enough to be cut.
template <typename Masks, bool kHardwareCount, Ends kEnds>
[[gnu::always_inline]] inline PlainLines passBlocks(const char* from, const char* to,
                                                    std::uint64_t most, std::size_t longest) {
  PlainLines passed{0, from};
  std::uint64_t crCarried = 0;
  for (const char* p = from; to - p >= static_cast<std::ptrdiff_t>(kBlock); p += kBlock) {
    // Lines go four blocks at a time while they can (in CR LF past the first block, so that the
    // byte before each is in the buffer); where four blocks cannot, they go one at a time, which
    // stops at the same byte.
    while ((kEnds == Ends::LfAlone || p != from) && longest >= kGroup - 1 &&
           to - p >= static_cast<std::ptrdiff_t>(kGroup) &&
           passGroup<Masks, kHardwareCount, kEnds>(p, most, longest, passed)) {
      p += kGroup;
      crCarried = p[-1] == static_cast<char>(kCR) ? 1 : 0;
    }
    if (to - p < static_cast<std::ptrdiff_t>(kBlock)) break;
    BlockCheck block;
    if constexpr (kEnds == Ends::CrLf) {
      block = Masks::check(p, from, crCarried);
    } else {
      block = Masks::checkLfAlone(p);
    }
    if (!block.takenWhole) break;
    if (block.lf != 0) {
      const std::uint64_t ends = bitCount<kHardwareCount>(block.lf);
      // The text of the first line ends before its CR, or before its LF alone.
      const char* firstEnd = p + std::countr_zero(block.lf) - (kEnds == Ends::CrLf ? 1 : 0);
      if (ends > most - passed.count ||
          firstEnd - passed.next >= static_cast<std::ptrdiff_t>(longest)) {
        break;
      }
      passed.count += ends;
      passed.next = p + (kBlock - static_cast<std::size_t>(std::countl_zero(block.lf)));
    }
    crCarried = block.crInLastByte ? 1 : 0;
  }
  return passed;
}

#if defined(RIDIZUDI_AVX2_PATH)
template <Ends kEnds>
[[gnu::target("avx2,popcnt,bmi")]] PlainLines passWithAvx2(const char* from, const char* to,
                                                           std::uint64_t most,
                                                           std::size_t longest) {
  return passBlocks<Avx2Masks, true, kEnds>(from, to, most, longest);
}
#endif

template <Ends kEnds>
PlainLines passWith(BlockCompare compare, const char* from, const char* to, std::uint64_t most,
                    std::size_t longest) {
#if defined(RIDIZUDI_AVX2_PATH)
  if (compare == BlockCompare::Avx2) return passWithAvx2<kEnds>(from, to, most, longest);
#endif
  (void)compare;
  return passBlocks<BaselineMasks, false, kEnds>(from, to, most, longest);
}

BlockCompare fastestCompare() {
  static const BlockCompare fastest =
      hasBlockCompare(BlockCompare::Avx2) ? BlockCompare::Avx2 : BlockCompare::Baseline;
  return fastest;
}

}  // namespace

bool hasBlockCompare(BlockCompare compare) {
  if (compare == BlockCompare::Baseline) return true;
#if defined(RIDIZUDI_AVX2_PATH)
  static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
                           __builtin_cpu_supports("bmi");
  return avx2;
#else
  return false;
#endif
}

PlainLines passPlainLinesWith(BlockCompare compare, const char* from, const char* to,
                              std::uint64_t most, std::size_t longest) {
  return passWith<Ends::CrLf>(compare, from, to, most, longest);
}

PlainLines passPlainLines(const char* from, const char* to, std::uint64_t most,
                          std::size_t longest) {
  return passWith<Ends::CrLf>(fastestCompare(), from, to, most, longest);
}

PlainLines passLfLinesWith(BlockCompare compare, const char* from, const char* to,
                           std::uint64_t most, std::size_t longest) {
  return passWith<Ends::LfAlone>(compare, from, to, most, longest);
}

PlainLines passLfLines(const char* from, const char* to, std::uint64_t most, std::size_t longest) {
  return passWith<Ends::LfAlone>(fastestCompare(), from, to, most, longest);
}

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
