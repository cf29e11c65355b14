// Writes a data file of DOS text lines for the benchmarks: muses of one to six lines of varied
// length, a caret line after each, until the file holds about the asked number of bytes.
// Usage: make_muse_file PATH [MEGABYTES [LONGEST-LINE [utf8-lf|lone-cr]]]
// Lines run from 8 characters to LONGEST-LINE (120 unless given, at most 250). With utf8-lf the
// file is written as on Linux: LF ends, no end byte, and about one character in 20 a letter or
// sign of two, three or four bytes in UTF-8; one line in 50 is a longer one of many such signs,
// over 255 bytes but under 255 characters. With lone-cr the file is one muse of empty lines, each
// ended by a CR alone (one line a byte), between the header's caret line and the closing one.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

namespace {

constexpr std::uint64_t kDefaultMegabytes = 100;
constexpr std::size_t kDefaultLongestLine = 120;
constexpr std::size_t kShortestLine = 8;
constexpr std::size_t kLongestAllowed = 250;  // no line is cut in pieces by the reader

constexpr std::string_view kWords[] = {
    "the",    "a",      "quiet", "kettle", "sings",   "before", "dawn",    "and",    "every",
    "window", "holds",  "its",   "own",    "weather", "slow",   "rivers",  "forget", "nothing",
    "of",     "stone",  "lamps", "keep",   "company", "with",   "moths",   "bread",  "rises",
    "while",  "we",     "argue", "about",  "maps",    "small",  "courage", "is",     "still",
    "in",     "pocket", "tide",  "tells",  "no",      "lies",   "salt",    "knows",  "patient",
    "hands",  "mend",   "nets",  "at",     "noon",    "light",  "leans",   "on",     "doors",
    "seeds",  "wait",   "for",   "rain",   "old",     "clocks", "hum",     "softly", "to"};
constexpr std::size_t kWordCount = sizeof(kWords) / sizeof(kWords[0]);

// A fixed sequence, so that every run reads the same file.
struct Lcg {
  std::uint64_t state = 0x2545F4914F6CDD1DULL;
  std::uint32_t next() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>(state >> 33);
  }
  std::uint32_t below(std::uint32_t n) { return next() % n; }
};

std::string museLine(Lcg& random, std::size_t longest) {
  std::size_t target =
      kShortestLine + random.below(static_cast<std::uint32_t>(longest - kShortestLine));
  std::string line;
  while (line.size() < target) {
    if (!line.empty()) line += ' ';
    line += kWords[random.below(kWordCount)];
  }
  if (line.size() > longest) line.resize(longest);
  line[0] = static_cast<char>(line[0] - 'a' + 'A');
  line += random.below(4) == 0 ? "," : ".";
  return line;
}

// The longer lines run from 180 to 230 characters, so that with one letter in three of two to
// four bytes they hold more than 255 bytes.
constexpr std::size_t kLongLineFrom = 180;
constexpr std::size_t kLongLineTo = 230;

// Letters and signs of two, three and four bytes, each one character as the program reads it.
constexpr std::string_view kMultiByteCharacters[] = {
    "\xC3\xA9",     "\xC3\xBC",     "\xC3\x9F",     "\xE2\x80\x9C",
    "\xE2\x80\x9D", "\xE2\x80\x93", "\xE2\x80\xA6", "\xF0\x9F\x98\x80"};
constexpr std::size_t kMultiByteCount =
    sizeof(kMultiByteCharacters) / sizeof(kMultiByteCharacters[0]);

// The line with about one character in `oneIn` put in UTF-8 in place of a letter.
std::string inUtf8(Lcg& random, const std::string& line, std::uint32_t oneIn) {
  std::string text;
  for (char c : line) {
    if (c >= 'a' && c <= 'z' && random.below(oneIn) == 0) {
      text += kMultiByteCharacters[random.below(kMultiByteCount)];
    } else {
      text += c;
    }
  }
  return text;
}

// Muses of one to six lines, each closed by a caret line, until about `wanted` bytes.
void writeMuses(std::ofstream& out, std::uint64_t wanted, std::size_t longest, bool utf8Lf) {
  const std::string_view lineEnd = utf8Lf ? "\n" : "\r\n";
  Lcg random;
  std::string block;
  std::uint64_t written = 0;
  block.append("^").append(lineEnd);
  while (written + block.size() < wanted) {
    int lines = 1 + static_cast<int>(random.below(6));
    for (int i = 0; i < lines; ++i) {
      if (!utf8Lf) {
        block.append(museLine(random, longest)).append(lineEnd);
      } else if (random.below(50) == 0) {
        std::string longLine;
        while (longLine.size() < kLongLineFrom) longLine += museLine(random, longest) + " ";
        longLine.resize(std::min(longLine.size(), kLongLineTo));
        block.append(inUtf8(random, longLine, 3)).append(lineEnd);
      } else {
        block.append(inUtf8(random, museLine(random, longest), 20)).append(lineEnd);
      }
    }
    block.append("^").append(lineEnd);
    if (block.size() > (1u << 20)) {
      out << block;
      written += block.size();
      block.clear();
    }
  }
  if (!utf8Lf) block += "\x1A";
  out << block;
}

// The header's caret line, then CRs up to about `wanted` bytes, then the caret line that closes
// the one muse they make, and the end byte.
void writeLoneCrs(std::ofstream& out, std::uint64_t wanted) {
  const std::string_view head = "^\r\n";
  const std::string_view tail = "\r\n^\r\n\x1A";
  out << head;
  const std::string chunk(std::size_t{1} << 20, '\r');
  for (std::uint64_t left = wanted - std::min(wanted, head.size() + tail.size()); left > 0;) {
    const std::size_t count = std::min<std::uint64_t>(left, chunk.size());
    out.write(chunk.data(), static_cast<std::streamsize>(count));
    left -= count;
  }
  out << tail;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 5) {
    std::cerr << "usage: make_muse_file PATH [MEGABYTES [LONGEST-LINE [utf8-lf|lone-cr]]]\n";
    return 2;
  }
  std::uint64_t megabytes = argc >= 3 ? std::strtoull(argv[2], nullptr, 10) : kDefaultMegabytes;
  std::size_t longest = argc >= 4 ? std::strtoull(argv[3], nullptr, 10) : kDefaultLongestLine;
  const bool utf8Lf = argc == 5 && std::string_view(argv[4]) == "utf8-lf";
  const bool loneCr = argc == 5 && std::string_view(argv[4]) == "lone-cr";
  if (argc == 5 && !utf8Lf && !loneCr) {
    std::cerr << "make_muse_file: the fourth argument can only be utf8-lf or lone-cr\n";
    return 2;
  }
  if (longest <= kShortestLine || longest > kLongestAllowed) {
    std::cerr << "make_muse_file: LONGEST-LINE must be more than 8 and at most 250\n";
    return 2;
  }
  std::uint64_t wanted = megabytes * 1000 * 1000;
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  if (!out) {
    std::cerr << "make_muse_file: cannot write " << argv[1] << "\n";
    return 1;
  }
  if (loneCr) {
    writeLoneCrs(out, wanted);
  } else {
    writeMuses(out, wanted, longest, utf8Lf);
  }
  out.close();
  if (!out) {
    std::cerr << "make_muse_file: write failed\n";
    return 1;
  }
  return 0;
}
