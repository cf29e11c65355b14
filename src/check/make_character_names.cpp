// Writes the checker's table of character names, as C++, from Unicode's UnicodeData.txt: every
// code point with a name of its own, in order, each name stored as the length it shares with the
// name before it and the rest, started afresh every kNamesABlock names so that one is found by
// decoding a few. Ranges whose names are their code points (CJK and Tangut ideographs) are kept as
// ranges. Without a file, the table is empty: characters are then told by their code points only.
// Usage: make_character_names [UnicodeData.txt] > character_name_table.cpp
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kNamesABlock = 16;  // must match the reader's

struct Range {
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  std::string prefix;  // the name is this and the code point in hex
};

std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out;
  std::size_t from = 0;
  for (std::size_t at = line.find(';'); at != std::string::npos; at = line.find(';', from)) {
    out.push_back(line.substr(from, at - from));
    from = at + 1;
  }
  out.push_back(line.substr(from));
  return out;
}

// The prefix of a range's names, or empty for a range whose characters have no name of their own.
std::string rangePrefix(std::string_view label) {
  if (label.starts_with("<CJK Ideograph")) return "CJK UNIFIED IDEOGRAPH-";
  if (label.starts_with("<Tangut Ideograph")) return "TANGUT IDEOGRAPH-";
  return {};
}

// One byte as a C++ string literal holds it.
void putByte(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  if (byte >= 0x20 && byte < 0x7f && byte != '"' && byte != '\\' && byte != '?') {
    out += static_cast<char>(byte);
  } else {
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xf];
    out += "\"\"";  // a hex escape ends here, whatever follows
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::uint32_t> points;
  std::vector<std::uint32_t> blockStarts;
  std::vector<Range> ranges;
  std::string text;
  if (argc > 1) {
    std::ifstream in(argv[1]);
    if (!in) {
      std::cerr << "make_character_names: cannot read " << argv[1] << "\n";
      return 1;
    }
    std::string previous;
    std::uint32_t rangeFirst = 0;
    for (std::string line; std::getline(in, line);) {
      const std::vector<std::string> f = fields(line);
      if (f.size() < 2) continue;
      const auto cp = static_cast<std::uint32_t>(std::stoul(f[0], nullptr, 16));
      const std::string& name = f[1];
      if (name.starts_with("<")) {
        if (name.ends_with(", First>")) rangeFirst = cp;
        const std::string prefix = rangePrefix(name);
        if (name.ends_with(", Last>") && !prefix.empty())
          ranges.push_back({rangeFirst, cp, prefix});
        continue;  // controls and private ranges have no name
      }
      if (points.size() % kNamesABlock == 0) {
        blockStarts.push_back(static_cast<std::uint32_t>(text.size()));
        previous.clear();
      }
      std::size_t shared = 0;
      while (shared < previous.size() && shared < name.size() && shared < 255 &&
             previous[shared] == name[shared]) {
        ++shared;
      }
      text += static_cast<char>(shared);
      text += name.substr(shared);
      text += '\n';
      points.push_back(cp);
      previous = name;
    }
  }
  std::string out =
      "// Made by make_character_names from UnicodeData.txt: do not edit.\n"
      "#include \"check/character_name_table.h\"\n\n"
      "namespace ridizudi::check::names {\n\n";
  out += "const std::size_t kCount = " + std::to_string(points.size()) + ";\n";
  out += "const char32_t kPoints[] = {0";
  for (std::uint32_t cp : points) out += "," + std::to_string(cp);
  out += "};\nconst std::uint32_t kBlockStarts[] = {0";
  for (std::uint32_t at : blockStarts) out += "," + std::to_string(at);
  out += "};\nconst char kText[] = \"";
  std::size_t column = 0;
  for (char c : text) {
    putByte(out, static_cast<unsigned char>(c));
    if (++column % 64 == 0) out += "\"\n\"";
  }
  out += "\";\nconst std::size_t kRangeCount = " + std::to_string(ranges.size()) + ";\n";
  out += "const NamedRange kRanges[] = {{0, 0, \"\"}";
  for (const Range& r : ranges) {
    out += ",\n{" + std::to_string(r.first) + ", " + std::to_string(r.last) + ", \"" + r.prefix +
           "\"}";
  }
  out += "};\n\n}  // namespace ridizudi::check::names\n";
  std::cout << out;
  return std::cout.good() ? 0 : 1;
}
