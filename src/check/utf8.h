// UTF-8 in a data file: the program shows every byte as its own PC character, so a letter
// written in UTF-8 shows as two or three signs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ridizudi::check {

struct Utf8Letters {
  std::int64_t count = 0;  // sequences of two to four bytes that form a valid UTF-8 letter
  std::string first;       // the first of them, as its bytes
};

// The UTF-8 letters of a line whose every byte from 128 up belongs to one and which holds a
// character with a code or a plain form; any other line is taken to be in the PC character set
// and gives none (box and block signs like "═╗" can pair into UTF-8, into characters with no code).
Utf8Letters utf8Letters(std::string_view text);

// A code whose sign the code page has but the program never shows, since it acts on the code:
// what the program takes it as.
struct ActedOnCode {
  int code = 0;
  std::string_view meaning;
};
// The acted-on code whose sign is the one character of `utf8`; none for any other text.
std::optional<ActedOnCode> actedOnCodeShowing(std::string_view utf8);

bool hasByteOrderMark(std::string_view text);
std::string_view withoutByteOrderMark(std::string_view text);

}  // namespace ridizudi::check

namespace ridizudi::check {

// Letters of a file in latin-1, where a PC file has its own: several bytes of 0xC0 or more
// between ASCII letters, and no byte 0x80 to 0x9F (where a PC file's é ü ä ö are). `window` is
// the start of the file; the first word with such a letter, or empty.
std::string latin1Word(std::string_view window);

// What the bytes of 0x80 or above outside well-formed UTF-8 sequences in `window` are like.
struct EightBitBytes {
  // Some are no box or block sign of the PC character set (those are 0xB0 to 0xDF): they are
  // letters of another character set.
  bool letters = false;
  // Some are 0x80 to 0x9F, where windows-1252 has its curly quotes and latin-1 nothing.
  bool windows1252 = false;
};
EightBitBytes eightBitBytes(std::string_view window);

}  // namespace ridizudi::check
