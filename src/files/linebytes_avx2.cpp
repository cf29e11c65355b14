#include "files/linebytes_avx2.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "text/rulebytes.h"

#if defined(__x86_64__)
#include <immintrin.h>

// Nothing in the region runs unless the skip's choice of path is the AVX2 one.
#include "text/avx2_begin.h"

namespace ridizudi {

namespace {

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

// The same for four blocks: the LFs of each, and whether all four are taken whole.
struct GroupCheck {
  std::array<std::uint64_t, 4> lf{};
  bool takenWhole = true;
};

std::uint64_t bitsOf(__m256i hits) {
  return static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(hits)));
}

__m256i everyByte(unsigned char b) {
  return _mm256_set1_epi8(static_cast<char>(b));
}

BlockMasks masksOf(const char* block) {
  BlockMasks masks;
  for (int part = 0; part < 2; ++part) {
    const __m256i v =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + std::ptrdiff_t{32} * part));
    const int shift = 32 * part;
    masks.cr |= bitsOf(_mm256_cmpeq_epi8(v, everyByte(kCR))) << shift;
    masks.lf |= bitsOf(_mm256_cmpeq_epi8(v, everyByte(kLF))) << shift;
    masks.nulOrMark |= bitsOf(_mm256_or_si256(_mm256_cmpeq_epi8(v, everyByte(kNul)),
                                              _mm256_cmpeq_epi8(v, everyByte(kEndMark))))
                       << shift;
  }
  return masks;
}

// The bytes with a rule of their own but the LF, looked up by their low four bits in a table
// that holds, for 0, 0xA and 0xD, the NUL, the end mark and (with `kWithCR`) the CR, and
// elsewhere 0xFF, which no byte below 0x80 equals (the lookup gives 0 for the others).
template <bool kWithCR>
__m256i ruleBytesButLf(__m256i v) {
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
// `stops` their NULs, end marks, and every LF not after a CR or CR not before an LF, which one
// compare of the bytes loaded a byte early tells.
std::uint64_t crLfPart(const char* at, __m256i& stops) {
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at - 1));
  const __m256i lfs = _mm256_cmpeq_epi8(v, everyByte(kLF));
  stops = _mm256_or_si256(stops, ruleBytesButLf<false>(v));
  stops = _mm256_or_si256(stops, _mm256_xor_si256(lfs, _mm256_cmpeq_epi8(before, everyByte(kCR))));
  return bitsOf(lfs);
}

// 32 bytes of lines ended by LF alone: their LFs as bits; into `stops` their CRs, NULs and end
// marks.
std::uint64_t lfAlonePart(const char* at, __m256i& stops) {
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  stops = _mm256_or_si256(stops, ruleBytesButLf<true>(v));
  return bitsOf(_mm256_cmpeq_epi8(v, everyByte(kLF)));
}

// One block. With CR LF ends, the first block of a pass has no byte before it in the buffer, so
// its CRs and LFs are held to each other as masks; past it, the byte before each is there.
template <LineEnds kEnds>
BlockCheck checkBlock(const char* block, const char* from, std::uint64_t crCarried) {
  __m256i stops = _mm256_setzero_si256();
  if constexpr (kEnds == LineEnds::CrLf) {
    if (block == from) {
      const BlockMasks masks = masksOf(block);
      return {masks.lf, masks.nulOrMark == 0 && masks.lf == ((masks.cr << 1) | crCarried),
              (masks.cr >> (kBlock - 1)) != 0};
    }
    const std::uint64_t lfBits = crLfPart(block, stops) | crLfPart(block + 32, stops) << 32;
    return {lfBits, _mm256_testz_si256(stops, stops) != 0,
            block[kBlock - 1] == static_cast<char>(kCR)};
  } else {
    const std::uint64_t lfBits = lfAlonePart(block, stops) | lfAlonePart(block + 32, stops) << 32;
    return {lfBits, _mm256_testz_si256(stops, stops) != 0, false};
  }
}

// Four blocks with one test of what would stop them, 32 bytes at a time. With CR LF ends only past
// the first block of a pass, so that the byte before the group is in the buffer.
template <LineEnds kEnds>
GroupCheck checkGroup(const char* group) {
  GroupCheck check;
  __m256i stops = _mm256_setzero_si256();
  for (std::size_t i = 0; i < check.lf.size(); ++i) {
    const char* block = group + i * kBlock;
    check.lf[i] = kEnds == LineEnds::CrLf
                      ? crLfPart(block, stops) | crLfPart(block + 32, stops) << 32
                      : lfAlonePart(block, stops) | lfAlonePart(block + 32, stops) << 32;
  }
  check.takenWhole = _mm256_testz_si256(stops, stops) != 0;
  return check;
}

std::uint64_t bitCount(std::uint64_t bits) {
  return static_cast<std::uint64_t>(std::popcount(bits));
}

// Four blocks: a line that starts and ends among them has fewer than 255 bytes.
constexpr std::size_t kGroup = 4 * kBlock;

// Passes the four blocks at `p` at once when all are taken whole, their lines fit in `most` and
// the line that ends in them first is short enough; false, passing nothing, otherwise. Only that
// first line can be too long for the cut, so the rest need no test of their length.
template <LineEnds kEnds>
bool passGroup(const char* p, std::uint64_t most, std::size_t longest, PassedLines& passed) {
  const GroupCheck blocks = checkGroup<kEnds>(p);
  if (!blocks.takenWhole) return false;
  std::uint64_t ends = 0;
  for (std::uint64_t lf : blocks.lf) ends += bitCount(lf);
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
      p + first * kBlock + std::countr_zero(blocks.lf[first]) - (kEnds == LineEnds::CrLf ? 1 : 0);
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
template <LineEnds kEnds>
PassedLines passBlocks(const char* from, const char* to, std::uint64_t most, std::size_t longest) {
  PassedLines passed{0, from};
  std::uint64_t crCarried = 0;
  for (const char* p = from; to - p >= static_cast<std::ptrdiff_t>(kBlock); p += kBlock) {
    // Lines go four blocks at a time while they can (in CR LF past the first block, so that the
    // byte before each is in the buffer); where four blocks cannot, they go one at a time, which
    // stops at the same byte.
    while ((kEnds == LineEnds::LfAlone || p != from) && longest >= kGroup - 1 &&
           to - p >= static_cast<std::ptrdiff_t>(kGroup) &&
           passGroup<kEnds>(p, most, longest, passed)) {
      p += kGroup;
      crCarried = p[-1] == static_cast<char>(kCR) ? 1 : 0;
    }
    if (to - p < static_cast<std::ptrdiff_t>(kBlock)) break;
    const BlockCheck block = checkBlock<kEnds>(p, from, crCarried);
    if (!block.takenWhole) break;
    if (block.lf != 0) {
      const std::uint64_t ends = bitCount(block.lf);
      // The text of the first line ends before its CR, or before its LF alone.
      const char* firstEnd = p + std::countr_zero(block.lf) - (kEnds == LineEnds::CrLf ? 1 : 0);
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

}  // namespace

PassedLines passBlocksWithAvx2(LineEnds ends, const char* from, const char* to, std::uint64_t most,
                               std::size_t longest) {
  return ends == LineEnds::CrLf ? passBlocks<LineEnds::CrLf>(from, to, most, longest)
                                : passBlocks<LineEnds::LfAlone>(from, to, most, longest);
}

}  // namespace ridizudi

#include "text/avx2_end.h"

namespace ridizudi {

// Asked on the build's own target, outside the region above.
bool processorHasAvx2BlockPass() {
  static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
                          __builtin_cpu_supports("bmi");
  return has;
}

}  // namespace ridizudi

#else  // a processor of another kind: the portable path alone

namespace ridizudi {

bool processorHasAvx2BlockPass() {
  return false;
}

PassedLines passBlocksWithAvx2(LineEnds, const char* from, const char*, std::uint64_t,
                               std::size_t) {
  return {0, from};
}

}  // namespace ridizudi

#endif
