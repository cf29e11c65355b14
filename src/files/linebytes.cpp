#include "files/linebytes.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "files/linebytes_avx2.h"
#include "text/rulebytes.h"
#include "text/utf8sequence.h"

namespace ridizudi {

namespace {

// A mark in the high bit of exactly the bytes of `word` below 0x20, where all the bytes with a rule
// are; no carry runs between bytes, so it holds in either byte order.
constexpr std::uint64_t controlBytes(std::uint64_t word) {
  constexpr std::uint64_t kHighBits = kEachByte * 0x80;
  return ~(((word & ~kHighBits) + kEachByte * (0x80 - 0x20)) | word) & kHighBits;
}

}  // namespace

// Eight bytes at a time for a byte below 0x20, which is one with a rule unless it is one of the
// rarer others, such as a tab; then the last few one by one.
const char* findLineRuleByte(const char* from, const char* to) {
  const char* p = from;
  while (to - p >= static_cast<std::ptrdiff_t>(sizeof(std::uint64_t))) {
    const std::uint64_t marks = controlBytes(wordAt(reinterpret_cast<const unsigned char*>(p)));
    if (marks == 0) {
      p += sizeof(std::uint64_t);
      continue;
    }
    p += (std::endian::native == std::endian::little ? std::countr_zero(marks)
                                                     : std::countl_zero(marks)) /
         8;
    if (isLineRuleByte(static_cast<unsigned char>(*p))) return p;
    ++p;
  }
  while (p != to && !isLineRuleByte(static_cast<unsigned char>(*p))) ++p;
  return p;
}

namespace {

// The first CR, NUL or 0x1A in [from, to), or `to`: one memchr for each, each no further than
// the first found so far.
const char* findRuleByteBesideLf(const char* from, const char* to) {
  const char* first = to;
  for (const unsigned char b : {kCR, kNul, kEndMark}) {
    const void* found = std::memchr(from, b, static_cast<std::size_t>(first - from));
    if (found != nullptr) first = static_cast<const char*>(found);
  }
  return first;
}

// The portable path with LF ends: each line's LF found by memchr no further than `longest` from
// its start, and the bytes with a rule beside it, rare in such a file, looked for ahead a window
// at a time rather than in each line.
PassedLines passLfLinesPortably(const char* from, const char* to, std::uint64_t most,
                                std::size_t longest) {
  constexpr std::size_t kWindow = 2048;
  PassedLines passed{0, from};
  const char* clean = from;  // [from, clean) holds no CR, NUL or 0x1A
  bool atRuleByte = false;   // and one stands at `clean`
  for (const char* p = from; passed.count < most;) {
    const void* found = std::memchr(p, kLF, std::min(static_cast<std::size_t>(to - p), longest));
    if (found == nullptr) break;  // too long for the cut, or cut off by `to`
    const char* lf = static_cast<const char*>(found);
    while (clean < lf && !atRuleByte) {
      const char* windowEnd = clean + std::min(static_cast<std::size_t>(to - clean), kWindow);
      clean = findRuleByteBesideLf(clean, windowEnd);
      atRuleByte = clean != windowEnd;
    }
    if (clean < lf) break;
    ++passed.count;
    passed.next = p = lf + 1;
  }
  return passed;
}

// The portable path with CR LF ends, line by line: each line's first byte with a rule is its CR,
// no further than `longest` from its start, and an LF follows it.
PassedLines passCrLfLinesPortably(const char* from, const char* to, std::uint64_t most,
                                  std::size_t longest) {
  PassedLines passed{0, from};
  for (const char* p = from; passed.count < most;) {
    const char* cut = p + std::min(static_cast<std::size_t>(to - p), longest);
    const char* textEnd = findLineRuleByte(p, cut);
    if (textEnd == cut) break;  // too long for the cut, or cut off by `to`
    const char* lf = textEnd + 1;
    if (*textEnd != static_cast<char>(kCR) || lf == to || *lf != static_cast<char>(kLF)) break;
    ++passed.count;
    passed.next = p = lf + 1;
  }
  return passed;
}

}  // namespace

bool hasLinePath(LinePath path) {
  return path == LinePath::Portable || processorHasAvx2BlockPass();
}

// The AVX2 pass stops at the first 64 bytes it cannot take whole; the portable one goes on from
// there to the same line as it would have stopped at alone.
PassedLines passLinesOn(LinePath path, LineEnds ends, const char* from, const char* to,
                        std::uint64_t most, std::size_t longest) {
  PassedLines blocks{0, from};
  if (path == LinePath::Avx2) blocks = passBlocksWithAvx2(ends, from, to, most, longest);
  const std::uint64_t left = most - blocks.count;
  const PassedLines rest = ends == LineEnds::CrLf
                               ? passCrLfLinesPortably(blocks.next, to, left, longest)
                               : passLfLinesPortably(blocks.next, to, left, longest);
  return {blocks.count + rest.count, rest.next};
}

// The long-form lookup is there as long as few characters become more than one; a test holds that
// it is.
LineMeasure measureLineOn(LinePath path, const char* from, const char* to) {
  if (path == LinePath::Avx2 && longFormLookup()) {
    return measureLineWithAvx2(from, to, *longFormLookup());
  }
  const char* end = findLineRuleByte(from, to);
  return {end, lengthBound({from, static_cast<std::size_t>(end - from)})};
}

PassedLines passLines(LineEnds ends, const char* from, const char* to, std::uint64_t most,
                      std::size_t longest) {
  return passLinesOn(linePath(), ends, from, to, most, longest);
}

}  // namespace ridizudi
