// The reader's fixtures: files of raw bytes and the lines readLine gives for each, with atEnd no
// before each line and yes after the last. The record view with its NUL padding, the end mark,
// the CR/LF/NUL rules and the 255-character limit each stand in one.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace ridizudi::testing {

using namespace std::string_literals;

struct LineCase {
  const char* label;
  std::string bytes;
  std::vector<std::string> lines;  // atEnd is no before each of them and yes after the last
};

inline std::ostream& operator<<(std::ostream& out, const LineCase& c) {
  return out << c.label;
}

inline const std::string k300(300, 'x');

// Every byte value that has no rule of its own in a line, in order.
inline std::string everyPlainByte() {
  std::string bytes;
  for (int b = 1; b < 256; ++b) {
    if (b != 0x0A && b != 0x0D && b != 0x1A) bytes.push_back(static_cast<char>(b));
  }
  return bytes;
}
inline const std::string k255(255, 'x');
// `count` lines of `length` letters, each ended by CR LF.
inline std::string plainLinesOf(int count, std::size_t length) {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += std::string(length, 'p') + "\r\n";
  return bytes;
}

inline std::vector<LineCase> readerFixtures() {
  return {
      {"empty file", "", {}},
      {"end mark first",
       "\x1A"
       "A\r\n",
       {}},
      // The NUL padding of the record reads as one more, empty, line.
      {"CR LF alone", "\r\n", {"", ""}},
      {"two lines and the mark", "A\r\nB\r\n\x1A", {"A", "B"}},
      {"two lines without the mark", "A\r\nB\r\n", {"A", "B", ""}},
      {"last line without a line end", "A\r\nB", {"A", "B"}},
      {"exactly one record ending in CR LF",
       std::string(100, 'x') + "\r\n" + std::string(24, 'y') + "\r\n",
       {std::string(100, 'x'), std::string(24, 'y')}},
      {"CR LF split over two records", std::string(127, 'a') + "\r\n", {std::string(127, 'a'), ""}},
      {"CR as the last byte of the data", "A\r\x1A", {"A"}},
      {"lone CR", "A\rB\r\n\x1A", {"A", "B"}},
      {"two CRs", "\r\r\x1A", {"", ""}},
      {"lone LF stays in the line", "A\nB\n\x1A", {"A\nB\n"}},
      {"CR after LF stays in the line", "A\n\rB\r\n\x1A", {"A\n\rB"}},
      {"only one CR after the LFs stays", "A\n\r\rB\r\n\x1A", {"A\n\r", "B"}},
      {"LF after a kept CR starts a new run", "\n\n\r\n\x1A", {"\n\n\r\n"}},
      {"300 letters", k300 + "\r\n\x1A", {k255, std::string(45, 'x')}},
      {"exactly 255 letters", k255 + "\r\n\x1A", {k255, ""}},
      {"600 letters", std::string(600, 'x') + "\r\n\x1A", {k255, k255, std::string(90, 'x')}},
      {"limit reached by an LF",
       std::string(254, 'a') + "\n\nB\r\n\x1A",
       {std::string(254, 'a') + "\n", "\nB"}},
      // The item is complete at the LF, so the CR after it opens the next line as a line end.
      {"limit reached by an LF before a lone CR",
       std::string(254, 'a') + "\n\rB\r\n\x1A",
       {std::string(254, 'a') + "\n", "", "B"}},
      {"limit reached by an LF before CR LF",
       std::string(254, 'a') + "\n\r\nB\r\n\x1A",
       {std::string(254, 'a') + "\n", "", "B"}},
      {"limit reached by a letter before an LF", k255 + "\nB\r\n\x1A", {k255, "\nB"}},
      {"limit reached by a kept CR",
       std::string(253, 'a') + "\n\rB\r\n\x1A",
       {std::string(253, 'a') + "\n\r", "B"}},
      {"NUL is dropped", "A\0B\r\n\x1A"s, {"AB"}},
      // The NUL is taken, so the read does not fail, and the mark then completes an empty line.
      {"NUL before the mark", "\0\x1A"s, {""}},
      {"NULs do not count toward the limit",
       std::string(200, 'a') + std::string(100, '\0') + std::string(55, 'b') + "c\r\n\x1A",
       {std::string(200, 'a') + std::string(55, 'b'), "c"}},
      {"end mark in the middle",
       "A\r\n\x1A"
       "B\r\n",
       {"A"}},
      {"end mark inside a line",
       "AB\x1A"
       "CD\r\n",
       {"AB"}},
      // Whole blocks of ordinary lines after the mark are never read as lines.
      {"end mark inside a line before many lines", "AB\x1A" + plainLinesOf(6, 30), {"AB"}},
      {"end mark after a line before many lines", "A\r\n\x1A" + plainLinesOf(6, 30), {"A"}},
      {"many lines then the end mark", plainLinesOf(6, 30) + "\x1A",
       std::vector<std::string>(6, std::string(30, 'p'))},
      {"other bytes pass as they are", "\t\x1B\x7F\xFF,  \r\n\x1A", {"\t\x1B\x7F\xFF,  "}},
      {"every plain byte value", everyPlainByte() + "\r\n\x1A", {everyPlainByte()}},
      {"NUL and CR deep in a long run",
       "abcdefghijk\0lmnopqrstuvwxyz\rABCDEFGHIJ\x1A"s,
       {"abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJ"}},
      {"a whole record of NULs", std::string(128, '\0') + "A\r\n\x1A", {"A"}}};
}

}  // namespace ridizudi::testing
