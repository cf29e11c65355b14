// The form a data file is read in, told from the weight of the evidence in its window: whether
// its text is UTF-8, whether its lines end in LF alone, whether it is a fortune collection; and
// the evidence itself, so that the checker can say why.
//
// UTF-8 text: the window starts with a byte-order mark, or it holds evidence and no more bytes of
// 0x80 or above outside well-formed sequences ("stray" bytes) than evidence sequences. Evidence is
// a well-formed sequence (not one cut by the window's end) whose character
//   - has a code or a plain form in code page 437 (the byte-order mark included), or
//   - is an emoji (Extended_Pictographic) or a regional indicator, or
//   - is a letter of Han, Hiragana, Katakana or Hangul (by the code point ranges of those scripts'
//     letters in the Basic Multilingual Plane; utf8proc knows no scripts), or
//   - is a letter or a mark in a word (a run of letters and marks) that also holds an ASCII letter
//     or at least two more letters of 0x80 or above.
// The bytes of a PC file's box and block signs pair into lone letters, digits and signs (`═╗` is
// U+037B, `█░` U+06F0, `─┐` U+013F), so they are no evidence, and such files stay PC files.
//
// LF ends: the window holds more LFs that follow no CR than CR LF pairs.
//
// A fortune collection: the window holds no line that is a lone `^` and at least one that is a
// lone `%` (each with either line end).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace ridizudi {

// The form is decided from the file's window: its bytes before the first 0x1A, at most this many.
constexpr std::size_t kFormWindow = 65'536;

struct DataForm {
  bool lfEnds = false;  // lines end in LF alone: a CR is put before each LF not after a CR
  bool utf8 = false;    // UTF-8 text: each character becomes its code in the run's code page
  // A fortune collection: `%` lines close its fortunes as caret lines close muses.
  bool fortune = false;
  // None: a PC file, read byte for byte.
  bool isPc() const { return !lfEnds && !utf8 && !fortune; }
  friend bool operator==(const DataForm&, const DataForm&) = default;
};

// The most offsets of each kind that the evidence keeps: enough to name the lines that decided.
constexpr std::size_t kMostOffsetsKept = 8;

// The form and what it was decided by, counted over the window.
struct FormEvidence {
  DataForm form;
  std::size_t window = 0;        // the window's size in bytes
  bool byteOrderMark = false;    // the window starts with EF BB BF
  std::size_t sequences = 0;     // well-formed UTF-8 sequences of two bytes or more
  std::size_t evidence = 0;      // those of them that are evidence
  std::size_t strayBytes = 0;    // bytes of 0x80 or above outside well-formed sequences
  std::size_t lfAlone = 0;       // LFs that follow no CR
  std::size_t crLf = 0;          // CR LF pairs
  std::size_t caretLines = 0;    // lines that are a lone `^`
  std::size_t percentLines = 0;  // lines that are a lone `%`
  // Offsets in the file of the first few of each, in order: the first byte of the first
  // well-formed sequences (those a file read as a PC file holds), of the first evidence
  // sequences, and of the first stray bytes (those a file read as UTF-8 holds).
  std::vector<std::uint64_t> sequenceAt;
  std::vector<std::uint64_t> evidenceAt;
  std::vector<std::uint64_t> strayAt;
};

// The window of a file whose first bytes are `head`: those before the first 0x1A, at most
// kFormWindow of them.
std::string_view formWindow(std::string_view head);

// The evidence of a file whose first bytes are `head` (the whole file, or at least its first
// kFormWindow bytes), and the form it decides.
FormEvidence weighDataForm(std::string_view head);

// The form alone.
DataForm decideDataForm(std::string_view head);

}  // namespace ridizudi
