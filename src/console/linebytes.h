// Finding, many bytes at a time, the bytes that have a rule of their own in a line of text.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ridizudi {

// The first CR, LF, NUL or 0x1A in [from, to), or `to` when there is none. Reads no byte outside.
const char* findLineRuleByte(const char* from, const char* to);

// The lines of the commonest shape, passed over 64 bytes at a time: from the line start `from`,
// whole lines of bytes other than CR, LF, NUL and 0x1A, each shorter than `longest` and ended by
// CR LF, up to `most` of them and up to `to`. It stops before the first 64 bytes that hold
// anything else, or that hold no more line ends than allowed, so a caller reads on line by line
// from `next`. Reads no byte outside [from, to).
struct PlainLines {
  std::uint64_t count = 0;
  const char* next = nullptr;  // the start of the line after the last one counted
};
PlainLines passPlainLines(const char* from, const char* to, std::uint64_t most,
                          std::size_t longest);

// The same for lines ended by LF alone, with no CR in them: blocks that hold a CR, a NUL or a 0x1A
// stop it.
PlainLines passLfLines(const char* from, const char* to, std::uint64_t most, std::size_t longest);

// The ways of comparing 64 bytes that passPlainLines may use: what every processor of the build's
// kind has, and AVX2 where the processor has it (passPlainLines takes it then). For tests that hold
// the ways to each other.
enum class BlockCompare { Baseline, Avx2 };
bool hasBlockCompare(BlockCompare compare);
PlainLines passPlainLinesWith(BlockCompare compare, const char* from, const char* to,
                              std::uint64_t most, std::size_t longest);
PlainLines passLfLinesWith(BlockCompare compare, const char* from, const char* to,
                           std::uint64_t most, std::size_t longest);

}  // namespace ridizudi
