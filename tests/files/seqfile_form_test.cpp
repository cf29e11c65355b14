// A data file read in its writer's form (LF ends, UTF-8 text) reads, step by step, as its
// transformed bytes read through the reader's own rules: the same lines, the same atEnd, the same
// skips and failures, whatever the chunk edges, the record edges and the 255-character cuts.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "reader_fixtures.h"
#include "seqfile_fixture.h"
#include "skip_walk.h"
#include "support/linux_text.h"
#include "support/transform_data.h"
#include "text/dataform.h"

namespace ridizudi::testing {
namespace {

constexpr std::size_t kChunk = 64 * 1024;  // the reader's read size
constexpr std::uint32_t kSkipWalks = 6;

// Every line the file gives when read with atEnd before each read.
std::vector<std::string> linesOf(FileTable& files) {
  std::vector<std::string> lines;
  while (!atEnd(files, 1)) lines.push_back(readLine(files, 1));
  return lines;
}

// A data file's bytes and the lines it is read as.
struct FormLines {
  const char* what;
  std::string bytes;
  std::vector<std::string> lines;
};

class FormReadingTest : public SeqFileTest {
 protected:
  // The lines of DATA.TXT, holding `bytes`, read as the data file.
  std::vector<std::string> dataFileLines(const std::string& bytes) {
    dir.write("DATA.TXT", bytes);
    FileTable data(dir.path);
    openDataFile(data, 1, "DATA.TXT");
    return linesOf(data);
  }

  // DATA.TXT holds `bytes` and is read as the data file; REF.TXT holds its transformation and is
  // read byte for byte. Both are read to the end, then walked with seeded skips.
  void expectReadAsTransformed(const std::string& bytes, const std::string& what,
                               std::uint32_t walks = kSkipWalks) {
    SCOPED_TRACE(what);
    const DataForm form = decideDataForm(bytes);
    dir.write("DATA.TXT", bytes);
    dir.write("REF.TXT", transformData(bytes, form));
    FileTable reference(dir.path);
    openFile(reference, 1, "REF.TXT", FileMode::Input);
    const std::vector<std::string> expected = linesOf(reference);
    {
      FileTable data(dir.path);
      openDataFile(data, 1, "DATA.TXT");
      EXPECT_EQ(dataFormOf(data, 1), form);
      EXPECT_EQ(linesOf(data), expected);
      EXPECT_TRUE(atEnd(data, 1));
      EXPECT_EQ(raisedCode([&] { readLine(data, 1); }), code::kInputPastEnd);
    }
    for (std::uint32_t seed = 1; seed <= walks; ++seed) {
      SCOPED_TRACE(seed);
      FileTable data(dir.path);
      openDataFile(data, 1, "DATA.TXT");
      walkWithSkips(data, expected, seed);
      if (HasFailure()) return;
    }
  }
};

TEST_F(FormReadingTest, EveryReaderFixtureInUtf8WithLfEnds) {
  for (const LineCase& c : readerFixtures()) {
    expectReadAsTransformed(asLinuxText(c.bytes), c.label);
    // With a letter that has a code first, so that the file is read as UTF-8 too.
    expectReadAsTransformed("\xC3\xA9\n" + asLinuxText(c.bytes),
                            std::string(c.label) + " in UTF-8");
    if (HasFailure()) return;
  }
}

// The pieces random files are made of: letters with marks precomposed and decomposed, quotes,
// dashes, emoji sequences, flags, U+FEFF, tabs and NULs, around ASCII words; and what people
// paste: the ligature oe, signs of Latin-1, characters that show as nothing, Unicode's blanks,
// emoji that stand for pictures, a sign with a stroke.
const std::vector<std::string> kPieces = {
    "word",
    " ",
    "a",
    "Z",
    "\t",
    std::string(1, '\0'),
    "\xC3\xA9",
    "e\xCC\x81",
    "\xC5\x91",
    "o\xCC\x8B\xCC\x81",
    "\xC3\xBC",
    "\xC3\x9F",
    "\xE2\x80\x9C",
    "\xE2\x80\x9D",
    "\xE2\x80\x99",
    "\xE2\x80\x93",
    "\xE2\x80\x94",
    "\xE2\x80\xA6",
    "\xE2\x80\xA2",
    "\xE2\x86\x92",
    "\xE2\x86\x94",
    "\xE2\x97\x8B",
    "\xE2\x98\xBA\xEF\xB8\x8F",
    "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD",
    "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7",
    "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA",
    "1\xEF\xB8\x8F\xE2\x83\xA3",
    "\xEF\xBB\xBF",
    "\xE4\xB8\xAD",
    "\xE2\x8C\x82",
    "\xC2\xA0",
    "\xE2\x97\x99",
    "^",
    "\xC5\x93",
    "\xC5\x93\xCC\x81",
    "\xC2\xB1",
    "\xC2\xAB",
    "\xC2\xAD",
    "\xE2\x80\x8B",
    "\xE2\x80\x8C",
    "\xE2\x80\x8D",
    "\xE2\x80\x8F",
    "\xE2\x81\xA8",
    "\xE2\x80\x83",
    "\xE2\x80\xA9",
    "\xE3\x80\x80",
    "\xF0\x9F\x99\x82",
    "\xE2\x9D\xA4\xEF\xB8\x8F",
    "\xE2\x98\x80\xEF\xB8\x8E",
    "\xE2\x86\xAE",
};
// Bytes that are no UTF-8, put only past the window, so the file is still read as UTF-8.
const std::vector<std::string> kBadPieces = {"\x82", "\xFF", "\xC3(", "\xE2\x82", "\xED\xA0\x80"};

struct RandomShape {
  const char* what;
  std::size_t size;
  bool lfEnds;
  bool byteOrderMark;
  bool endMark;          // a 0x1A somewhere past the window
  bool fortune = false;  // lone `%` lines and backspaces, no lone `^` line
  const char* end = "";  // bytes after the last line
};

std::string randomLine(std::mt19937& random, bool pastWindow) {
  std::size_t length = random() % 50;
  if (random() % 6 == 0) length = 250 + random() % 12;
  if (random() % 20 == 0) length = 300 + random() % 300;
  std::string line;
  // Some lines put a character right at the 255th place.
  if (random() % 8 == 0) line.assign(252 + random() % 4, 'c');
  while (line.size() < length) {
    if (pastWindow && random() % 40 == 0) {
      line += kBadPieces[random() % kBadPieces.size()];
    } else {
      line += random() % 3 == 0 ? kPieces[random() % kPieces.size()] : "x";
    }
  }
  return line;
}

std::string randomFile(std::mt19937& random, const RandomShape& shape) {
  std::string bytes = shape.byteOrderMark ? "\xEF\xBB\xBF" : "";
  bytes += "Caf\xC3\xA9\n";  // a letter with a code, in the window
  if (!shape.lfEnds) bytes.insert(bytes.size() - 1, "\r");
  while (bytes.size() < shape.size) {
    const bool pastWindow = bytes.size() > kFormWindow;
    std::string line = randomLine(random, pastWindow);
    if (shape.fortune) {
      if (line == "^") line = "^^";
      if (random() % 4 == 0) line = "%";
      if (random() % 5 == 0) line.insert(random() % (line.size() + 1), random() % 2 ? "_\b" : "\b");
    }
    bytes += line;
    if (!shape.lfEnds) {
      bytes += "\r\n";
    } else if (pastWindow && random() % 10 == 0) {
      bytes += random() % 2 == 0 ? "\r\n" : "\r";
    } else {
      bytes += "\n";
    }
    if (shape.endMark && pastWindow && random() % 200 == 0) bytes += "\x1A";
  }
  bytes.resize(shape.size);
  return bytes + shape.end;
}

TEST_F(FormReadingTest, RandomUtf8FilesReadAsTheirTransformation) {
  const RandomShape shapes[] = {
      {"a small file", 3000, true, false, false},
      {"one byte short of the window", kFormWindow - 1, true, true, false},
      {"the window exactly", kFormWindow, true, false, false},
      {"one byte past the window", kFormWindow + 1, true, false, false},
      {"two chunks and some", 2 * kChunk + 77, true, false, true},
      {"CR LF ends in UTF-8", kChunk + 300, false, true, false},
      {"three chunks, a byte-order mark, an end mark", 3 * kChunk - 5, true, true, true},
      {"a fortune collection", 2 * kChunk + 31, true, false, false, true, "\n\n"},
      {"a fortune collection with CR LF ends", kChunk + 9, false, false, true, true, "%\r\n"},
      {"empty lines after the last caret line", kChunk + 5, true, false, false, false,
       "\n^\n\n\n\n"},
  };
  std::mt19937 random(24122026);
  for (const RandomShape& shape : shapes) {
    for (int round = 0; round < 3; ++round) {
      const std::string file = randomFile(random, shape);
      EXPECT_EQ(decideDataForm(file).fortune, shape.fortune) << shape.what;
      expectReadAsTransformed(file, std::string(shape.what) + " " + std::to_string(round), 2);
      if (HasFailure()) return;
    }
  }
}

// Characters of several bytes cut by the edge of the first chunk, in whole lines and in one
// longer than the cut.
TEST_F(FormReadingTest, CharactersAcrossTheChunkEdge) {
  const std::string characters[] = {"\xC3\xA9",
                                    "e\xCC\x81",
                                    "\xE2\x80\xA6",
                                    "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD",
                                    "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA",
                                    "\xEF\xBB\xBF"};
  for (const std::string& character : characters) {
    for (std::size_t before = 1; before <= character.size() + 1; ++before) {
      for (bool longLine : {false, true}) {
        std::string bytes = "\xC3\xA9\n";
        const std::size_t lineLength = longLine ? 400 : 100;
        while (bytes.size() + lineLength + 1 < kChunk - before) {
          bytes += std::string(lineLength, 'f') + "\n";
        }
        bytes += std::string(kChunk - before - bytes.size(), 'g');
        bytes += character + "h\n" + std::string(300, 'i') + "\n^\n";
        expectReadAsTransformed(bytes,
                                "a character " + std::to_string(before) + " bytes before the edge" +
                                    (longLine ? ", long" : ""),
                                1);
        if (HasFailure()) return;
      }
    }
  }
}

// Lines of plain forms and characters around the 255 cut, which counts the transformed bytes.
TEST_F(FormReadingTest, TheCutCountsTransformedCharacters) {
  const std::string e = "\x82";  // é
  const FormLines cases[] = {
      {"254 letters and an accent",
       std::string(254, 'a') + "\xC3\xA9\n",
       {std::string(254, 'a') + e, ""}},
      {"253 letters and an accent",
       std::string(253, 'a') + "e\xCC\x81\n",
       {std::string(253, 'a') + e}},
      {"an ellipsis across the cut",
       std::string(253, 'a') + "\xE2\x80\xA6\n",
       {std::string(253, 'a') + "..", "."}},
      {"accents make a long line short",
       [] {
         std::string line;
         for (int i = 0; i < 200; ++i) line += "\xC3\xA9";
         return line + "\n";
       }(),
       {std::string(200, '\x82')}},
  };
  for (const FormLines& c : cases) {
    EXPECT_EQ(dataFileLines(c.bytes), c.lines) << c.what;
    expectReadAsTransformed(c.bytes, c.what);
  }
}

// Lines of 255 characters and more, which a skip counts by what they become without transforming
// them when every character in them stands alone: of ASCII, letters with codes, plain forms and
// signs with none, in UTF-8 and in LF ends alone; and lines it cannot count so (a mark, a flag, a
// byte-order mark, a skin tone), which it reads.
TEST_F(FormReadingTest, LongLinesSkipAsTheirPiecesRead) {
  // Each with the number of characters it becomes.
  const std::pair<std::string, std::size_t> alone[] = {{"x", 1},
                                                       {"\xC3\xA9", 1},
                                                       {"\xE2\x80\x9C", 1},
                                                       {"\xE2\x80\xA6", 3},
                                                       {"\xE2\x86\x94", 3},
                                                       {"\xF0\x9F\x98\x80", 1},
                                                       {"\xE4\xB8\xAD", 1},
                                                       {"\t", 1},
                                                       {"\xC5\x93", 2},
                                                       {"\xC2\xB1", 1},
                                                       {"\xE3\x80\x80", 1},
                                                       {"\xF0\x9F\x99\x82", 1}};
  const std::string joined[] = {"e\xCC\x81",    "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA",
                                "\xEF\xBB\xBF", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD",
                                "\xE2\x80\x8B", "\xC2\xAD",
                                "\xE2\x80\x8D", "\xE2\x9D\xA4\xEF\xB8\x8F"};
  std::mt19937 random(2512);
  for (const bool lfEnds : {true, false}) {
    for (const bool utf8 : {true, false}) {
      std::string bytes = utf8 ? "Caf\xC3\xA9" : "Cafe";
      bytes += lfEnds ? "\n" : "\r\n";
      for (int line = 0; line < 400; ++line) {
        // From just under the cut to past two cuts, in transformed characters.
        const std::size_t length = 250 + random() % 280;
        std::string text;
        std::size_t characters = 0;
        while (characters < length) {
          const auto& [piece, becomes] = utf8 ? alone[random() % std::size(alone)] : alone[0];
          text += piece;
          characters += becomes;
        }
        // Many of one kind, so that counting them as characters of their own would count
        // another number of pieces.
        if (utf8 && random() % 5 == 0) {
          const std::string& piece = joined[random() % std::size(joined)];
          std::string many;
          for (int k = 0; k < 60; ++k) many += piece;
          text = "xx" + many + text;
        }
        bytes += text + (lfEnds ? "\n" : "\r\n");
        if (random() % 4 == 0) bytes += "^" + std::string(lfEnds ? "\n" : "\r\n");
      }
      if (!lfEnds && !utf8) continue;  // a PC file, read byte for byte
      expectReadAsTransformed(
          bytes, std::string(utf8 ? "UTF-8" : "ASCII") + (lfEnds ? ", LF" : ", CR LF"), 10);
      if (HasFailure()) return;
    }
  }
}

// Deliberately beyond the DOS text rules: a data file ends where its bytes end, with no empty line
// of NUL padding after its last line, and LF ends lines; under the old rule the LF file below was
// one line holding its LFs, and the CR LF file in UTF-8 gave an extra empty line at its end.
TEST_F(FormReadingTest, ANewFormEndsWhereItsBytesEnd) {
  const FormLines cases[] = {
      {"LF ends", "^\nmuse\n^\n", {"^", "muse", "^"}},
      {"UTF-8 with CR LF ends", "^\r\nCaf\xC3\xA9\r\n^\r\n", {"^", "Caf\x82", "^"}},
      {"no line end after the last line", "^\nlast", {"^", "last"}},
      {"a PC file keeps its padding line", "^\r\nmuse\r\n^\r\n", {"^", "muse", "^", ""}},
  };
  for (const FormLines& c : cases) {
    EXPECT_EQ(dataFileLines(c.bytes), c.lines) << c.what;
    // openFile itself, as the pointer file is opened, reads every file byte for byte.
    FileTable plain(dir.path);
    openFile(plain, 1, "DATA.TXT", FileMode::Input);
    EXPECT_EQ(dataFormOf(plain, 1), DataForm{});
  }
}

// A fortune collection reads as if it began with an empty header, every lone `%` were a lone `^`
// and its end closed the last fortune; a backspace drops the character before it. In every new
// form, empty lines after the last caret line up to the end are not read.
TEST_F(FormReadingTest, FortunesAndEmptyLinesAtTheEnd) {
  const std::string manyEmpty(kChunk + 500, '\n');
  const FormLines cases[] = {
      {"a fortune file", "one\n%\ntwo\nlines\n%\n", {"^", "one", "^", "two", "lines", "^"}},
      {"without a final %", "one\n%\ntwo\n", {"^", "one", "^", "two", "^"}},
      {"without a final line end", "one\n%\ntwo", {"^", "one", "^", "two", "^"}},
      {"a final % without its line end", "one\n%", {"^", "one", "^"}},
      {"empty lines after the last fortune", "one\n%\ntwo\n\n\n", {"^", "one", "^", "two", "^"}},
      {"empty lines after the last %", "one\n%\n\n\n", {"^", "one", "^"}},
      {"empty lines inside", "\none\n\n%\n\ntwo\n%\n", {"^", "", "one", "", "^", "", "two", "^"}},
      {"CR LF ends and an end mark",
       "one\r\n%\r\ntwo\r\n\r\n\x1A%\r\nthree\r\n",
       {"^", "one", "^", "two", "^"}},
      {"UTF-8",
       "Caf\xC3\xA9\n%\n\xE2\x80\x9Cyes\xE2\x80\x9D\n",
       {"^", "Caf\x82", "^", "\"yes\"", "^"}},
      {"% with blanks is text", "one\n% \n%\n", {"^", "one", "% ", "^"}},
      {"overstruck: underlined and bold", "_\bu_\bn b\bbo\bol\bld\n%\n", {"^", "un bold", "^"}},
      {"a backspace drops a whole character", "x\xC3\xA9\by e\xCC\x81\b!\n%\n", {"^", "xy !", "^"}},
      {"a backspace first on a line", "\bone\n%\n", {"^", "one", "^"}},
      {"a PC fortune file", "Caf\x82\r\n%\r\n\x1A", {"^", "Caf\x82", "^"}},
      {"a caret file's empty lines at its end", "^\nmuse\n^\n\n\n", {"^", "muse", "^"}},
      {"empty lines after a muse line stay",
       "^\nmuse\n^\nopen\n\n",
       {"^", "muse", "^", "open", ""}},
      {"empty lines before an end mark", "^\nmuse\n^\n\n\x1Amore\n", {"^", "muse", "^"}},
      {"CR LF lines in UTF-8", "^\r\nCaf\xC3\xA9\r\n^\r\n\r\n", {"^", "Caf\x82", "^"}},
      {"empty lines past the first chunk", "^\nmuse\n^\n" + manyEmpty, {"^", "muse", "^"}},
  };
  for (const FormLines& c : cases) {
    EXPECT_EQ(dataFileLines(c.bytes), c.lines) << c.what;
    expectReadAsTransformed(c.bytes, c.what);
  }
  // Empty lines across the chunk's edge with text after them are read, one by one.
  const std::string inside = "^\nmuse\n" + manyEmpty + "end\n^\n";
  EXPECT_EQ(dataFileLines(inside).size(), manyEmpty.size() + 4);
  expectReadAsTransformed(inside, "empty lines across the chunk's edge", 2);
}

// For a file in a new form, bytesTaken counts the file's own bytes: after each line, those up to
// and including its LF.
TEST_F(FormReadingTest, BytesTakenCountTheFilesOwnBytes) {
  const std::string bytes = "^\n\xC3\xA9t\xC3\xA9\n\xE2\x80\xA6\n^";
  dir.write("DATA.TXT", bytes);
  openDataFile(files, 1, "DATA.TXT");
  std::vector<std::uint64_t> ends;
  while (!atEnd(files, 1)) {
    readLine(files, 1);
    ends.push_back(bytesTaken(files, 1));
  }
  EXPECT_EQ(ends, (std::vector<std::uint64_t>{2, 8, 12, 13}));
}

}  // namespace
}  // namespace ridizudi::testing
