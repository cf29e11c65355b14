// Code page 437: the glyph each character code of the screen model shows, and its UTF-8 form. The
// one table of glyphs, kept with the primitives so that reading text uses it as the renderer does.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace ridizudi {

// The Unicode code point shown for each code 0-255. Codes 1-31 and 127 are their pictures, 0 a
// blank and 255 a no-break space, so no code ever reaches the terminal as a control byte.
extern const std::array<char32_t, 256> kCp437Glyphs;

inline char32_t cp437Glyph(std::uint8_t code) {
  return kCp437Glyphs[code];
}

// Appends the UTF-8 bytes of a code point (any value up to U+10FFFF).
void appendUtf8(std::string& out, char32_t codePoint);

// The UTF-8 bytes of the glyph of one character code.
std::string cp437Utf8(std::uint8_t code);

}  // namespace ridizudi
