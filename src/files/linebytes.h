// Finding, many bytes at a time, the bytes that have a rule of their own in a line of text, and
// passing over whole lines of the commonest shape without taking them byte by byte.
#pragma once

#include <cstddef>
#include <cstdint>

#include "text/linelength.h"

namespace ridizudi {

// The first CR, LF, NUL or 0x1A in [from, to), or `to` when there is none. Reads no byte outside.
const char* findLineRuleByte(const char* from, const char* to);

// How the lines passed end: in CR LF, or in LF alone with no CR anywhere in them.
enum class LineEnds { CrLf, LfAlone };

struct PassedLines {
  std::uint64_t count = 0;
  const char* next = nullptr;  // the start of the line after the last one counted
};

// The two paths lines are passed by. The portable one, which every build has, finds LF ends by
// memchr and CR LF ones by the first byte with a rule; the AVX2 one passes 64 bytes at a time,
// where the processor has AVX2, and passes exactly the same lines, so the portable path is the
// oracle it is tested against.
enum class LinePath { Portable, Avx2 };
bool hasLinePath(LinePath path);

// The path passLines takes, chosen once: AVX2 where the processor has it. It stands alone in its
// own file, so that a test build links a choice of its own in its place.
LinePath linePath();

// From the line start `from`, whole lines of bytes other than CR, LF, NUL and 0x1A, each shorter
// than `longest` and ended as `ends` says, up to `most` of them and up to `to`; it stops before the
// first line that is not one, so that a caller reads on line by line from `next`. Reads no byte
// outside [from, to).
PassedLines passLines(LineEnds ends, const char* from, const char* to, std::uint64_t most,
                      std::size_t longest);
// The same on the path given, which this processor must have.
PassedLines passLinesOn(LinePath path, LineEnds ends, const char* from, const char* to,
                        std::uint64_t most, std::size_t longest);

// Where the text of a line of UTF-8 in [from, to) ends and the bound on what it becomes, on the
// path given, which this processor must have: on the portable one the first byte with a rule and
// lengthBound, on the AVX2 one both in one pass 32 bytes at a time. Reads no byte outside.
LineMeasure measureLineOn(LinePath path, const char* from, const char* to);

}  // namespace ridizudi
