// The line scanners under the file layer's skip: the first byte with a line rule of its own, and
// lines of the commonest shape passed 64 bytes at a time, by every way of comparing the processor
// has. Each buffer is a heap block of its exact size, so a read outside it is a fault the sanitiser
// sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/linebytes.h"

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
  // Low bytes with no rule in a line, which a compare against a range of values would take.
  const std::string distractors = "\t\x0b\x0c\x0e\x19\x1b\x7f\x80\xff";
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

std::vector<BlockCompare> comparesHere() {
  std::vector<BlockCompare> compares;
  for (BlockCompare c : {BlockCompare::Baseline, BlockCompare::Avx2}) {
    if (hasBlockCompare(c)) compares.push_back(c);
  }
  return compares;
}

// The two shapes of line the scanners pass: ended by CR LF, and by LF alone (lines a UTF-8 data
// file with LF ends has, whose high bytes are plain too).
struct LineShape {
  const char* name;
  std::string ending;
  PlainLines (*pass)(BlockCompare, const char*, const char*, std::uint64_t, std::size_t);
};
const LineShape kShapes[] = {{"CR LF", "\r\n", passPlainLinesWith}, {"LF", "\n", passLfLinesWith}};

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

// With nothing but plain lines shorter than the cut, every line whose LF lies in a whole block is
// passed, and the next line starts right after the last of those LFs.
TEST(PassPlainLines, PassesEveryLineEndedInTheWholeBlocks) {
  std::uint32_t state = 7;
  for (const LineShape& shape : kShapes) {
    for (BlockCompare compare : comparesHere()) {
      for (int round = 0; round < 200; ++round) {
        const Buffer buffer(plainLines(state, 64 * (round % 9) + round % 70, shape.ending));
        const std::size_t whole = buffer.size / 64 * 64;
        std::uint64_t ends = 0;
        std::size_t next = 0;
        for (std::size_t i = 0; i < whole; ++i) {
          if (buffer.begin()[i] == '\n') {
            ++ends;
            next = i + 1;
          }
        }
        const PlainLines passed =
            shape.pass(compare, buffer.begin(), buffer.end(), UINT64_MAX, kLongest);
        EXPECT_EQ(passed.count, ends) << shape.name << " round " << round;
        EXPECT_EQ(passed.next - buffer.begin(), static_cast<std::ptrdiff_t>(next))
            << shape.name << " round " << round;
      }
    }
  }
}

// Every byte but CR, LF, NUL and 0x1A is plain, whatever its value: lines of any one of them,
// long enough for several blocks at a time, are passed to the last LF in the whole blocks.
TEST(PassPlainLines, EveryOtherByteValueIsPlain) {
  for (const LineShape& shape : kShapes) {
    for (BlockCompare compare : comparesHere()) {
      for (int value = 0; value < 256; ++value) {
        const char b = static_cast<char>(value);
        if (b == '\r' || b == '\n' || b == '\0' || b == '\x1a') continue;
        std::string bytes;
        for (std::size_t length : {40u, 90u, 7u, 200u, 63u, 130u, 1u, 254u, 60u}) {
          bytes += std::string(length, b) + shape.ending;
        }
        const Buffer buffer(bytes);
        const std::size_t whole = buffer.size / 64 * 64;
        const std::size_t next = bytes.rfind('\n', whole - 1) + 1;
        const PlainLines passed =
            shape.pass(compare, buffer.begin(), buffer.end(), UINT64_MAX, kLongest);
        EXPECT_EQ(passed.next - buffer.begin(), static_cast<std::ptrdiff_t>(next))
            << shape.name << " byte " << value;
        EXPECT_EQ(passed.count,
                  static_cast<std::uint64_t>(std::count(bytes.begin(), bytes.begin() + next, '\n')))
            << shape.name << " byte " << value;
      }
    }
  }
}

// Whatever the bytes, what is passed is whole lines of the shape asked for, no more than asked,
// and every way of comparing passes the same.
TEST(PassPlainLines, PassesOnlyWholeShortPlainLinesAndEveryWayAlike) {
  static const std::string kOdd[] = {"\0"s, "\x1a", "\r", "\n", "\n\r", "\r\r\n", "\t", "^"};
  std::uint32_t state = 11;
  for (const LineShape& shape : kShapes) {
    for (int round = 0; round < 400; ++round) {
      SCOPED_TRACE(shape.name);
      std::string bytes = plainLines(state, 64 * (1 + round % 7) + round % 3, shape.ending);
      // One odd piece or a line of 255 characters or more, somewhere.
      state = state * 1103515245u + 12345u;
      const std::size_t at = (state >> 8) % bytes.size();
      if (round % 5 == 4) {
        bytes.insert(at, std::string(255 + round % 3, 'L') + shape.ending);
      } else {
        bytes.insert(at, kOdd[round % std::size(kOdd)]);
      }
      const Buffer buffer(bytes);
      const std::uint64_t most = round % 4 == 0 ? round % 6 : UINT64_MAX;
      const PlainLines baseline =
          shape.pass(BlockCompare::Baseline, buffer.begin(), buffer.end(), most, kLongest);
      ASSERT_LE(baseline.count, most);
      // Split what was passed by its line ends: each piece is a line of plain bytes, shorter than
      // the cut.
      const std::string passed(buffer.begin(), baseline.next);
      std::uint64_t lines = 0;
      for (std::size_t start = 0; start < passed.size(); ++lines) {
        const std::size_t cr = passed.find(shape.ending, start);
        ASSERT_NE(cr, std::string::npos) << "round " << round << ": a line passed without its end";
        const std::string line = passed.substr(start, cr - start);
        EXPECT_LT(line.size(), kLongest) << "round " << round;
        EXPECT_EQ(line.find_first_of("\r\n\x1a"s + '\0'), std::string::npos) << "round " << round;
        start = cr + shape.ending.size();
      }
      EXPECT_EQ(lines, baseline.count) << "round " << round;
      for (BlockCompare compare : comparesHere()) {
        const PlainLines other = shape.pass(compare, buffer.begin(), buffer.end(), most, kLongest);
        EXPECT_EQ(other.count, baseline.count) << "round " << round;
        EXPECT_EQ(other.next, baseline.next) << "round " << round;
      }
    }
  }
}

}  // namespace
}  // namespace ridizudi::testing
