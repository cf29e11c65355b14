// The line scanners under the file layer's skip: the first byte with a line rule of its own, and
// lines of the commonest shape passed on each path the processor has, the portable one the oracle
// of the AVX2 one. Each buffer is a heap block of its exact size, so a read outside it is a fault
// the sanitiser sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "files/linebytes.h"
#include "files/linebytes_avx2.h"

namespace ridizudi::testing {
namespace {

using namespace std::string_literals;

constexpr std::size_t kLongest = 255;

struct Buffer {
  explicit Buffer(const std::string& bytes)
      : size(bytes.size()), data(std::make_unique<char[]>(bytes.size())) {
    bytes.copy(data.get(), bytes.size());
  }
  const char* begin() const { return data.get(); }
  const char* end() const { return data.get() + size; }
  std::size_t size;
  std::unique_ptr<char[]> data;
};

TEST(FindLineRuleByte, FindsEachRuleByteAtEveryOffsetPastOtherLowBytes) {
  // Low bytes with no rule in a line, which a compare against a range of values would take, and
  // high bytes whose low seven bits are those of a rule byte.
  const std::string distractors = "\t\x0b\x0c\x0e\x19\x1b\x7f\x80\xff\x8a\x8d\x9a\x20";
  for (char rule : {'\r', '\n', '\0', '\x1a'}) {
    for (std::size_t size : {0u, 1u, 7u, 8u, 15u, 16u, 17u, 40u, 70u}) {
      for (std::size_t at = 0; at <= size; ++at) {
        std::string bytes;
        for (std::size_t i = 0; i < size; ++i) bytes += distractors[i % distractors.size()];
        if (at < size) bytes[at] = rule;
        const Buffer buffer(bytes);
        EXPECT_EQ(findLineRuleByte(buffer.begin(), buffer.end()) - buffer.begin(),
                  static_cast<std::ptrdiff_t>(at))
            << "byte " << int(rule) << " at " << at << " of " << size;
      }
    }
  }
}

std::vector<LinePath> pathsHere() {
  std::vector<LinePath> paths;
  for (LinePath path : {LinePath::Portable, LinePath::Avx2}) {
    if (hasLinePath(path)) paths.push_back(path);
  }
  return paths;
}

// The two shapes of line the scanners pass: ended by CR LF, and by LF alone (lines a UTF-8 data
// file with LF ends has, whose high bytes are plain too).
struct LineShape {
  const char* name;
  std::string ending;
  LineEnds ends;
};
const LineShape kShapes[] = {{"CR LF", "\r\n", LineEnds::CrLf}, {"LF", "\n", LineEnds::LfAlone}};

// Plain lines with `ending`, of lengths drawn around the block size and the 255 cut.
std::string plainLines(std::uint32_t& state, std::size_t size, const std::string& ending) {
  auto draw = [&state](std::uint32_t below) {
    state = state * 1103515245u + 12345u;
    return (state >> 8) % below;
  };
  static const std::size_t kLengths[] = {0, 1, 2, 61, 62, 63, 64, 65, 126, 127, 253, 254};
  std::string bytes;
  while (bytes.size() < size) {
    const std::size_t length = draw(3) == 0 ? kLengths[draw(std::size(kLengths))] : draw(80);
    for (std::size_t i = 0; i < length; ++i) {
      bytes += draw(9) == 0 ? '\xC3' : static_cast<char>('a' + draw(26));
    }
    bytes += ending;
  }
  bytes.resize(size);
  return bytes;
}

// The LFs in the first `size` bytes, and the byte after the last of them.
struct LineEndsIn {
  std::uint64_t count = 0;
  std::size_t next = 0;
};
LineEndsIn lineEndsIn(const Buffer& buffer, std::size_t size) {
  LineEndsIn ends;
  for (std::size_t i = 0; i < size; ++i) {
    if (buffer.begin()[i] == '\n') {
      ++ends.count;
      ends.next = i + 1;
    }
  }
  return ends;
}

// With nothing but plain lines shorter than the cut, every line ended in the bytes is passed on
// every path, and the next line starts right after the last LF.
TEST(PassLines, PassesEveryLineEndedInTheBytes) {
  std::uint32_t state = 7;
  for (const LineShape& shape : kShapes) {
    for (LinePath path : pathsHere()) {
      for (int round = 0; round < 200; ++round) {
        const Buffer buffer(plainLines(state, 64 * (round % 9) + round % 70, shape.ending));
        // A cut-off CR LF at the very end is no line end yet.
        LineEndsIn ends = lineEndsIn(buffer, buffer.size);
        const PassedLines passed =
            passLinesOn(path, shape.ends, buffer.begin(), buffer.end(), UINT64_MAX, kLongest);
        EXPECT_EQ(passed.count, ends.count) << shape.name << " round " << round;
        EXPECT_EQ(passed.next - buffer.begin(), static_cast<std::ptrdiff_t>(ends.next))
            << shape.name << " round " << round;
      }
    }
  }
}

// The block pass itself, which the portable path would otherwise hide by going on after it: every
// line whose LF lies in the whole blocks of 64, with no byte of the portable path's.
TEST(PassLines, TheAvx2BlocksPassEveryLineEndedInThem) {
  if (!hasLinePath(LinePath::Avx2)) GTEST_SKIP() << "this processor has no AVX2";
  std::uint32_t state = 7;
  for (const LineShape& shape : kShapes) {
    for (int round = 0; round < 200; ++round) {
      const Buffer buffer(plainLines(state, 64 * (round % 9) + round % 70, shape.ending));
      const LineEndsIn ends = lineEndsIn(buffer, buffer.size / 64 * 64);
      const PassedLines passed =
          passBlocksWithAvx2(shape.ends, buffer.begin(), buffer.end(), UINT64_MAX, kLongest);
      EXPECT_EQ(passed.count, ends.count) << shape.name << " round " << round;
      EXPECT_EQ(passed.next - buffer.begin(), static_cast<std::ptrdiff_t>(ends.next))
          << shape.name << " round " << round;
    }
  }
}

// Every byte but CR, LF, NUL and 0x1A is plain, whatever its value: lines of any one of them,
// long enough for several blocks at a time, are passed to the last LF.
TEST(PassLines, EveryOtherByteValueIsPlain) {
  for (const LineShape& shape : kShapes) {
    for (LinePath path : pathsHere()) {
      for (int value = 0; value < 256; ++value) {
        const char b = static_cast<char>(value);
        if (b == '\r' || b == '\n' || b == '\0' || b == '\x1a') continue;
        std::string bytes;
        for (std::size_t length : {40u, 90u, 7u, 200u, 63u, 130u, 1u, 254u, 60u}) {
          bytes += std::string(length, b) + shape.ending;
        }
        bytes += std::string(30, b);  // a line the bytes cut off
        const Buffer buffer(bytes);
        const LineEndsIn ends = lineEndsIn(buffer, buffer.size);
        const PassedLines passed =
            passLinesOn(path, shape.ends, buffer.begin(), buffer.end(), UINT64_MAX, kLongest);
        EXPECT_EQ(passed.next - buffer.begin(), static_cast<std::ptrdiff_t>(ends.next))
            << shape.name << " byte " << value;
        EXPECT_EQ(passed.count, ends.count) << shape.name << " byte " << value;
      }
    }
  }
}

// Whether `bytes` from `at` start a line that may be passed: whole, of plain bytes, shorter than
// the cut, ended as the shape says. Byte by byte, as the rules read.
bool startsPassableLine(const std::string& bytes, std::size_t at, const LineShape& shape) {
  for (std::size_t i = at; i < bytes.size() && i - at < kLongest; ++i) {
    const char b = bytes[i];
    if (b == '\0' || b == '\x1a') return false;
    if (b == shape.ending[0]) return bytes.compare(i, shape.ending.size(), shape.ending) == 0;
    if (b == '\r' || b == '\n') return false;
  }
  return false;
}

// Whatever the bytes, the portable path passes whole short plain lines, no more than asked, and
// stops only where the next line is not one; the AVX2 path passes exactly the same.
TEST(PassLines, PassesOnlyWholeShortPlainLinesAndEveryPathAlike) {
  static const std::string kStops[] = {"\0"s, "\x1a", "\r", "\n", "\n\r", "\r\r\n", "\t", "^"};
  std::uint32_t state = 11;
  for (const LineShape& shape : kShapes) {
    for (int round = 0; round < 400; ++round) {
      SCOPED_TRACE(shape.name);
      std::string bytes = plainLines(state, 64 * (1 + round % 7) + round % 3, shape.ending);
      // One stopping piece or a line of 255 characters or more, somewhere.
      state = state * 1103515245u + 12345u;
      const std::size_t at = (state >> 8) % bytes.size();
      if (round % 5 == 4) {
        bytes.insert(at, std::string(255 + round % 3, 'L') + shape.ending);
      } else {
        bytes.insert(at, kStops[round % std::size(kStops)]);
      }
      const Buffer buffer(bytes);
      const std::uint64_t most = round % 4 == 0 ? round % 6 : UINT64_MAX;
      const PassedLines portable =
          passLinesOn(LinePath::Portable, shape.ends, buffer.begin(), buffer.end(), most, kLongest);
      ASSERT_LE(portable.count, most);
      // Split what was passed by its line ends: each piece is a line of plain bytes, shorter than
      // the cut.
      const std::string passed(buffer.begin(), portable.next);
      std::uint64_t lines = 0;
      for (std::size_t start = 0; start < passed.size(); ++lines) {
        const std::size_t end = passed.find(shape.ending, start);
        ASSERT_NE(end, std::string::npos) << "round " << round << ": a line passed without its end";
        const std::string line = passed.substr(start, end - start);
        EXPECT_LT(line.size(), kLongest) << "round " << round;
        EXPECT_EQ(line.find_first_of("\r\n\x1a"s + '\0'), std::string::npos) << "round " << round;
        start = end + shape.ending.size();
      }
      EXPECT_EQ(lines, portable.count) << "round " << round;
      if (portable.count < most) {
        EXPECT_FALSE(startsPassableLine(bytes, passed.size(), shape))
            << "round " << round << ": stopped before a line it could pass";
      }
      for (LinePath path : pathsHere()) {
        const PassedLines other =
            passLinesOn(path, shape.ends, buffer.begin(), buffer.end(), most, kLongest);
        EXPECT_EQ(other.count, portable.count) << "round " << round;
        EXPECT_EQ(other.next, portable.next) << "round " << round;
      }
    }
  }
}

// A byte with a rule thousands of bytes into plain lines stops every path at the line it stands
// in, at every place around each kilobyte, where a scan ahead by windows would have its edges.
TEST(PassLines, ARuleByteFarIntoTheBytesStopsAtItsLine) {
  std::uint32_t state = 5;
  for (const LineShape& shape : kShapes) {
    const std::string lines = plainLines(state, 8 * 1024 + 100, shape.ending);
    for (char rule : {'\0', '\x1a', '\r', '\n'}) {
      for (std::size_t edge = 1024; edge < lines.size(); edge += 1024) {
        for (std::size_t at = edge - 40; at < edge + 40; ++at) {
          std::string bytes = lines;
          bytes[at] = rule;
          // The lines before it, byte by byte as the rules read.
          std::uint64_t count = 0;
          std::size_t next = 0;
          while (startsPassableLine(bytes, next, shape)) {
            next = bytes.find(shape.ending, next) + shape.ending.size();
            ++count;
          }
          const Buffer buffer(bytes);
          for (LinePath path : pathsHere()) {
            const PassedLines passed =
                passLinesOn(path, shape.ends, buffer.begin(), buffer.end(), UINT64_MAX, kLongest);
            ASSERT_EQ(passed.count, count) << shape.name << " byte " << int(rule) << " at " << at;
            ASSERT_EQ(passed.next - buffer.begin(), static_cast<std::ptrdiff_t>(next))
                << shape.name << " byte " << int(rule) << " at " << at;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace ridizudi::testing
