// Skipping lines many bytes at a time: what one call does, and on seeded random files full of
// stray CR, LF, NUL and 0x1A bytes, long lines and sizes about record and chunk boundaries, the
// same lines as the byte-by-byte reader, step after step.
#include <cstdint>
#include <string>
#include <vector>

#include "seqfile_fixture.h"
#include "skip_walk.h"
#include "support/plain_reader.h"

namespace ridizudi::testing {
namespace {

using namespace std::string_literals;

constexpr std::size_t kChunk = 64 * 1024;  // the reader's read size
constexpr std::size_t kRecord = 128;

TEST_F(SeqFileTest, SkipCountsLinesAndStopsAfterTheTextLookedFor) {
  dir.write("F.TXT", "one\r\n^x\r\n\0^\0\r\nthree\r\n^\r\nlast\r\n\x1A"s);
  openFile(files, 1, "F.TXT", FileMode::Input);
  EXPECT_EQ(skipLines(files, 1, 0).count, 0u);
  EXPECT_EQ(readLine(files, 1), "one");
  // "^x" is not the caret line; NULs around a caret are dropped, so that line is one.
  SkippedLines toCaret = skipLines(files, 1, 10, "^");
  EXPECT_EQ(toCaret.count, 1u);
  EXPECT_TRUE(toCaret.found);
  EXPECT_EQ(readLine(files, 1), "three");
  toCaret = skipLines(files, 1, 10, "^");
  EXPECT_EQ(toCaret.count, 0u);  // the line found is read, not counted
  EXPECT_TRUE(toCaret.found);
  // At the end of the data it stops quietly, before the next line, as atEnd says yes there.
  const SkippedLines rest = skipLines(files, 1, 10, "^");
  EXPECT_EQ(rest.count, 1u);
  EXPECT_FALSE(rest.found);
  EXPECT_TRUE(atEnd(files, 1));
}

TEST_F(SeqFileTest, SkipFailsAsReadLineDoes) {
  dir.write("F.TXT", "A\r\n\x1A");
  dir.write("EMPTY.TXT", "");
  openFile(files, 1, "F.TXT", FileMode::Input);
  openFile(files, 2, "EMPTY.TXT", FileMode::Input);
  openFile(files, 3, "NEW.TXT", FileMode::Output);
  EXPECT_EQ(raisedCode([&] { skipLines(files, 4, 1); }), code::kBadFileNumber);
  EXPECT_EQ(raisedCode([&] { skipLines(files, 3, 1); }), code::kInputPastEnd);
  EXPECT_EQ(raisedCode([&] { skipLines(files, 2, 1); }), code::kInputPastEnd);
  EXPECT_EQ(skipLines(files, 1, 5).count, 1u);
  EXPECT_EQ(raisedCode([&] { skipLines(files, 1, 5, "^"); }), code::kInputPastEnd);
  EXPECT_TRUE(atEnd(files, 1));
}

// A random file of `size` bytes: runs of letters, some far past 255, and every byte with a rule
// of its own in a line, alone and in the pairs that matter; one file in four holds an end mark.
// A mostly plain file is lines ended by CR LF with now and then one of those bytes, so that long
// stretches are skipped whole and then met by each rule.
std::string randomFile(std::uint32_t& state, std::size_t size, bool mostlyPlain) {
  auto draw = [&state](std::uint32_t below) {
    state = state * 1103515245u + 12345u;
    return (state >> 8) % below;
  };
  static const std::string kPieces[] = {"\r\n", "\r\n",     "\r\n", "\r",      "\n",
                                        "\n\r", "\n\n\r",   "\0"s,  "\0\0\0"s, "^",
                                        "\t",   "\xFF\x80", "\r\r"};
  std::string bytes;
  while (bytes.size() < size) {
    if (draw(mostlyPlain ? 40 : 3) == 0) {
      bytes += kPieces[draw(std::size(kPieces))];
    } else {
      const std::size_t run = draw(10) == 0 ? 200 + draw(500) : draw(60);
      for (std::size_t i = 0; i < run; ++i) bytes.push_back(static_cast<char>('a' + draw(26)));
      if (mostlyPlain) bytes += "\r\n";
    }
  }
  bytes.resize(size);
  if (draw(4) == 0 && size > 0) bytes[draw(static_cast<std::uint32_t>(size))] = '\x1A';
  return bytes;
}

TEST_F(SeqFileTest, SkipsAgreeWithTheByteByByteReaderOnRandomFiles) {
  std::vector<std::size_t> sizes = {0, 1, 2, 3, 255, 256, 257};
  for (std::size_t records : {1u, 2u, 3u, 17u}) {
    for (std::size_t size : {records * kRecord - 1, records * kRecord, records * kRecord + 1}) {
      sizes.push_back(size);
    }
  }
  for (std::size_t chunks : {1u, 2u, 3u}) {
    for (std::size_t off : {kRecord + 1, kRecord, std::size_t{2}, std::size_t{1}}) {
      sizes.push_back(chunks * kChunk - off);
    }
    for (std::size_t off : {std::size_t{0}, std::size_t{1}, std::size_t{2}, kRecord, kRecord + 1}) {
      sizes.push_back(chunks * kChunk + off);
    }
  }
  std::uint32_t state = 20261222;
  for (std::size_t size : sizes) {
    for (int copy = 0; copy < 4; ++copy) {
      const std::string bytes = randomFile(state, size, copy % 2 == 1);
      const std::vector<std::string> lines = PlainReader(bytes).allLines();
      dir.write("RANDOM.TXT", bytes);
      SCOPED_TRACE(::testing::Message()
                   << size << " bytes, " << lines.size() << " lines, state " << state);
      FileTable table(dir.path);
      openFile(table, 1, "RANDOM.TXT", FileMode::Input);
      walkWithSkips(table, lines, state);
      if (HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace ridizudi::testing
