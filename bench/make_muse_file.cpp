// Writes a data file of DOS text lines for the benchmarks: muses of one to six lines of varied
// length, a caret line after each, until the file holds about the asked number of bytes.
// Usage: make_muse_file PATH [MEGABYTES [LONGEST-LINE]]
// Lines run from 8 characters to LONGEST-LINE (120 unless given, at most 250).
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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::cerr << "usage: make_muse_file PATH [MEGABYTES [LONGEST-LINE]]\n";
    return 2;
  }
  std::uint64_t megabytes = argc >= 3 ? std::strtoull(argv[2], nullptr, 10) : kDefaultMegabytes;
  std::size_t longest = argc == 4 ? std::strtoull(argv[3], nullptr, 10) : kDefaultLongestLine;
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
  Lcg random;
  std::string block;
  std::uint64_t written = 0;
  block += "^\r\n";
  while (written + block.size() < wanted) {
    int lines = 1 + static_cast<int>(random.below(6));
    for (int i = 0; i < lines; ++i) block += museLine(random, longest) + "\r\n";
    block += "^\r\n";
    if (block.size() > (1u << 20)) {
      out << block;
      written += block.size();
      block.clear();
    }
  }
  block += "\x1A";
  out << block;
  out.close();
  if (!out) {
    std::cerr << "make_muse_file: write failed\n";
    return 1;
  }
  return 0;
}
