// Reading lines: the record view with its NUL padding, the end mark, the CR/LF/NUL rules, the
// 255-character limit, and the large reads that must show the same bytes; skipping lines finds the
// same lines on every one of these files.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "reader_fixtures.h"
#include "seqfile_fixture.h"
#include "skip_walk.h"
#include "support/plain_reader.h"

namespace ridizudi::testing {
namespace {

using namespace std::string_literals;

constexpr std::size_t kChunk = 64 * 1024;  // the reader's read size, for cases at its edge

class LinesOfFile : public SeqFileTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LinesOfFile, ReadsTheLinesThenEnds) {
  const LineCase& c = GetParam();
  dir.write("F.TXT", c.bytes);
  openFile(files, 1, "F.TXT", FileMode::Input);
  for (std::size_t i = 0; i < c.lines.size(); ++i) {
    ASSERT_FALSE(atEnd(files, 1)) << "before line " << i;
    EXPECT_EQ(readLine(files, 1), c.lines[i]) << "line " << i;
  }
  EXPECT_TRUE(atEnd(files, 1));
  EXPECT_EQ(raisedCode([&] { readLine(files, 1); }), code::kInputPastEnd);
  // After the failed read the file is still open and still ended.
  EXPECT_TRUE(atEnd(files, 1));
  EXPECT_EQ(raisedCode([&] { readLine(files, 1); }), code::kInputPastEnd);
}

// Walks of seeded skips, each on a fresh open of the file, each checked line by line.
constexpr std::uint32_t kSkipWalks = 24;

TEST_P(LinesOfFile, SkipsPassOverTheSameLines) {
  const LineCase& c = GetParam();
  dir.write("F.TXT", c.bytes);
  for (std::uint32_t seed = 1; seed <= kSkipWalks; ++seed) {
    SCOPED_TRACE(seed);
    FileTable table(dir.path);
    openFile(table, 1, "F.TXT", FileMode::Input);
    walkWithSkips(table, c.lines, seed);
  }
}

INSTANTIATE_TEST_SUITE_P(RecordViewAndLineEnds, LinesOfFile, ::testing::ValuesIn(readerFixtures()));

TEST_F(SeqFileTest, AtEndTakesNothingAndANulIsData) {
  dir.write("F.TXT", "\0\0A"s);
  openFile(files, 1, "F.TXT", FileMode::Input);
  EXPECT_FALSE(atEnd(files, 1));
  EXPECT_FALSE(atEnd(files, 1));
  EXPECT_EQ(readLine(files, 1), "A");
  EXPECT_TRUE(atEnd(files, 1));
}

// A record once read stays as it was read, padding included; the next read starts at the next
// record, so bytes added to the file meanwhile show only from there.
TEST_F(SeqFileTest, BytesAddedWhileReadingShowFromTheNextRecord) {
  dir.write("F.TXT", "A\r\n");
  openFile(files, 1, "F.TXT", FileMode::Input);
  EXPECT_EQ(readLine(files, 1), "A");
  dir.write("F.TXT", "A\r\n" + std::string(125, 'x') + "B\r\n\x1A");
  EXPECT_EQ(readLine(files, 1), "B");
  EXPECT_TRUE(atEnd(files, 1));
}

TEST_F(SeqFileTest, TwoNumbersOnOneFileReadIndependently) {
  dir.write("F.TXT", "A\r\nB\r\nC\r\n\x1A");
  openFile(files, 1, "F.TXT", FileMode::Input);
  openFile(files, 2, "F.TXT", FileMode::Input);
  EXPECT_EQ(readLine(files, 1), "A");
  EXPECT_EQ(readLine(files, 1), "B");
  EXPECT_EQ(readLine(files, 2), "A");
  EXPECT_EQ(readLine(files, 1), "C");
  EXPECT_TRUE(atEnd(files, 1));
  EXPECT_FALSE(atEnd(files, 2));
  EXPECT_EQ(readLine(files, 2), "B");
}

TEST_F(SeqFileTest, OpeningAgainStartsAtTheFirstByte) {
  dir.write("F.TXT", "A\r\nB\r\n\x1A");
  openFile(files, 1, "F.TXT", FileMode::Input);
  EXPECT_EQ(readLine(files, 1), "A");
  EXPECT_EQ(readLine(files, 1), "B");
  closeFile(files, 1);
  openFile(files, 1, "F.TXT", FileMode::Input);
  EXPECT_EQ(readLine(files, 1), "A");
}

// The pieces a physical line is read as: 255 characters at a time, then the rest, even if empty.
void appendPieces(std::vector<std::string>& lines, const std::string& line) {
  std::size_t at = 0;
  while (line.size() - at >= 255) {
    lines.push_back(line.substr(at, 255));
    at += 255;
  }
  lines.push_back(line.substr(at));
}

std::vector<std::string> readAllLines(FileTable& files, int number) {
  std::vector<std::string> lines;
  while (!atEnd(files, number)) lines.push_back(readLine(files, number));
  return lines;
}

// Lines of every length from 0 to 600 in a scrambled order, so that line ends, long-line cuts and
// record ends fall on every side of the large reads' boundaries.
TEST_F(SeqFileTest, ManyChunksGiveTheSameLinesAsTheRules) {
  std::string bytes;
  std::vector<std::string> expected;
  std::uint32_t state = 12345;
  while (bytes.size() < 3 * kChunk + 1000) {
    state = state * 1103515245u + 12345u;
    std::size_t length = (state >> 8) % 601;
    std::string line;
    for (std::size_t i = 0; i < length; ++i)
      line.push_back(static_cast<char>('!' + (i + state) % 90));
    bytes += line + "\r\n";
    appendPieces(expected, line);
  }
  // Without an end mark, a last record that is not full adds one empty line of NULs.
  if (bytes.size() % 128 != 0) expected.push_back("");
  dir.write("BIG.TXT", bytes);
  openFile(files, 1, "BIG.TXT", FileMode::Input);
  EXPECT_EQ(readAllLines(files, 1), expected);
}

// Lines of 200 letters up to `size` bytes, the last one cut short without a line end; `lines`
// gets the lines before it, `cutLine` the cut one.
std::string fillerOf(std::size_t size, std::vector<std::string>& lines, std::string& cutLine) {
  std::string bytes;
  while (bytes.size() + 202 + 1 <= size) {
    bytes += std::string(200, 'f') + "\r\n";
    lines.push_back(std::string(200, 'f'));
  }
  cutLine.assign(size - bytes.size(), 'g');
  return bytes + cutLine;
}

struct ChunkEdgeCase {
  const char* label;
  std::string tail;                // its first byte is the last one of the first large read
  std::vector<std::string> lines;  // a leading "*" stands for the filler's cut line
};

std::ostream& operator<<(std::ostream& out, const ChunkEdgeCase& c) {
  return out << c.label;
}

class AtTheChunkEdge : public SeqFileTest, public ::testing::WithParamInterface<ChunkEdgeCase> {
 protected:
  // Writes EDGE.TXT and gives the lines it holds.
  std::vector<std::string> writeEdgeFile() {
    const ChunkEdgeCase& c = GetParam();
    std::vector<std::string> expected;
    std::string cutLine;
    std::string bytes = fillerOf(kChunk - 1, expected, cutLine) + c.tail;
    for (const std::string& line : c.lines) {
      expected.push_back(line.starts_with('*') ? cutLine + line.substr(1) : line);
    }
    dir.write("EDGE.TXT", bytes);
    return expected;
  }
};

TEST_P(AtTheChunkEdge, ReadsAcrossTheBoundary) {
  const std::vector<std::string> expected = writeEdgeFile();
  openFile(files, 1, "EDGE.TXT", FileMode::Input);
  EXPECT_EQ(readAllLines(files, 1), expected);
}

TEST_P(AtTheChunkEdge, SkipsAcrossTheBoundary) {
  const std::vector<std::string> expected = writeEdgeFile();
  for (std::uint32_t seed = 1; seed <= kSkipWalks; ++seed) {
    SCOPED_TRACE(seed);
    FileTable table(dir.path);
    openFile(table, 1, "EDGE.TXT", FileMode::Input);
    walkWithSkips(table, expected, seed);
  }
}

INSTANTIATE_TEST_SUITE_P(
    LargeReadBoundary, AtTheChunkEdge,
    ::testing::Values(ChunkEdgeCase{"CR before, LF after", "\r\nB\r\n\x1A", {"*", "B"}},
                      ChunkEdgeCase{"CR before, other byte after", "\rB\r\n\x1A", {"*", "B"}},
                      ChunkEdgeCase{"CR before, end mark after",
                                    "\r\x1A"
                                    "B",
                                    {"*"}},
                      ChunkEdgeCase{"CR is the last byte of the file", "\r", {"*"}},
                      ChunkEdgeCase{"line runs on across", "hh\r\n\x1A", {"*hh"}},
                      ChunkEdgeCase{"LF run across", "\n\n\rB\r\n\x1A", {"*\n\n\rB"}},
                      ChunkEdgeCase{"NULs across", "\0\0h\r\n\x1A"s, {"*h"}}));

// A line end that closes the first large read exactly: atEnd itself must fetch the next one.
TEST_F(SeqFileTest, AtEndFetchesTheNextLargeRead) {
  std::vector<std::string> expected;
  std::string cutLine;
  std::string bytes = fillerOf(kChunk - 2, expected, cutLine) + "\r\n";
  expected.push_back(cutLine);
  dir.write("WITH.TXT", bytes +
                            "\x1A"
                            "B\r\n");
  dir.write("WITHOUT.TXT", bytes);  // a whole number of records: no padding, no extra line
  for (const char* name : {"WITH.TXT", "WITHOUT.TXT"}) {
    FileTable table(dir.path);
    openFile(table, 1, name, FileMode::Input);
    EXPECT_EQ(readAllLines(table, 1), expected) << name;
    EXPECT_EQ(raisedCode([&] { readLine(table, 1); }), code::kInputPastEnd) << name;
  }
}

}  // namespace
}  // namespace ridizudi::testing

namespace ridizudi::testing {
namespace {

// Where each line read ends in the file: a pushed-back byte is not taken, the padding counts.
TEST_F(SeqFileTest, BytesTakenStandAfterEachLineEnd) {
  struct Case {
    std::string bytes;
    std::vector<std::uint64_t> after;  // bytesTaken after each readLine until atEnd
  };
  const std::vector<Case> cases = {
      {"A\r\nB\r\n\x1A", {3, 6}},  // the end test leaves the 0x1A untaken
      {"A\rB\r\n\x1A", {2, 5}},    // the B after a lone CR is pushed back
      {"A\r\n", {3, 128}},         // the NUL padding read as one more, empty line
      {"AB\n\rC\r\n\x1A", {7}},    // LF and CR inside the line
      {std::string(300, 'x') + "\r\n", {255, 302, 384}},
      {"A\r\n\x1A"
       "B\r\n",
       {3}},
  };
  for (const Case& c : cases) {
    dir.write("F.TXT", c.bytes);
    openFile(files, 1, "F.TXT", FileMode::Input);
    EXPECT_EQ(bytesTaken(files, 1), 0u);
    std::vector<std::uint64_t> after;
    while (!atEnd(files, 1)) {
      readLine(files, 1);
      after.push_back(bytesTaken(files, 1));
    }
    EXPECT_EQ(after, c.after) << c.bytes;
    closeFile(files, 1);
  }
}

}  // namespace
}  // namespace ridizudi::testing

namespace ridizudi::testing {
namespace {

// A line at an edge of the reader's steps: the one step that takes a whole line at once and the
// byte-by-byte steps for the rest must together read what the byte-by-byte reference reads.
struct EdgeLine {
  const char* label;
  std::string bytes;
};

const std::vector<EdgeLine>& edgeLines() {
  static const std::vector<EdgeLine> lines = {
      {"255 characters exactly", std::string(255, 'a') + "\r\n"},
      {"254 characters", std::string(254, 'b') + "\r\n"},
      {"256 characters", std::string(256, 'c') + "\r\n"},
      {"510 characters, two pieces and an empty rest", std::string(510, 'd') + "\r\n"},
      {"empty line", "\r\n"},
      {"LF alone", "e\nf\r\n"},
      {"LF alone ending the line's bytes", "g\n"},
      {"LF then CR", "h\n\ri\r\n"},
      {"lone CR", "j\rk\r\n"},
      {"CR CR LF", "l\r\r\n"},
      {"NULs in the line", "m\0\0n\r\n"s},
      {"NUL before the CR", "o\0\r\n"s},
      {"the end mark", "p\x1Aq\r\n"},
      {"the end mark after CR", "r\r\x1A"},
      {"no line end, then padding", "s"},
  };
  return lines;
}

// Reads every line with atEnd before each, as the checker does, and compares each text, where
// each ends (bytesTaken) and each atEnd with the reference's; then the read past the end. The
// reference holds the bytes before the end mark; the reader counts the mark once a read took it.
void readsAsTheReference(FileTable& files, const std::string& bytes) {
  PlainReader plain(bytes);
  const bool hasEndMark = bytes.find('\x1A') != std::string::npos;
  EXPECT_EQ(bytesTaken(files, 1), 0u);
  for (std::size_t line = 0;; ++line) {
    SCOPED_TRACE(line);
    ASSERT_LE(line, plain.bytes.size()) << "the reading does not end";
    ASSERT_EQ(atEnd(files, 1), plain.atEnd());
    if (plain.atEnd()) break;
    std::string text = "left from before";
    readLine(files, 1, text);
    ASSERT_EQ(text, plain.readItem(false));
    ASSERT_EQ(bytesTaken(files, 1), plain.next + (plain.ended && hasEndMark ? 1 : 0));
  }
  EXPECT_EQ(raisedCode([&] { readLine(files, 1); }), code::kInputPastEnd);
}

// Each edge line in the middle of the bytes in hand and with its first byte at each place near
// where its CR, its LF, its cut at 255 or at 510 or its end mark falls on either side of the end
// of the first large read.
TEST_F(SeqFileTest, EdgeLinesReadAsTheReferenceAtEveryPlace) {
  std::vector<std::size_t> starts = {1000};
  for (const auto& [from, to] : {std::pair{kChunk - 8, kChunk + 2},
                                 {kChunk - 262, kChunk - 252},
                                 {kChunk - 516, kChunk - 506}}) {
    for (std::size_t start = from; start <= to; ++start) starts.push_back(start);
  }
  for (const EdgeLine& edge : edgeLines()) {
    SCOPED_TRACE(edge.label);
    for (const std::size_t start : starts) {
      SCOPED_TRACE(start);
      std::string bytes;
      while (bytes.size() + 44 <= start) bytes += std::string(40, 'f') + "\r\n";
      bytes += std::string(start - bytes.size() - 2, 'g') + "\r\n";
      ASSERT_EQ(bytes.size(), start);
      bytes += edge.bytes + "t\r\n";
      dir.write("F.TXT", bytes);
      FileTable table(dir.path);
      openFile(table, 1, "F.TXT", FileMode::Input);
      readsAsTheReference(table, bytes);
    }
  }
}

}  // namespace
}  // namespace ridizudi::testing
