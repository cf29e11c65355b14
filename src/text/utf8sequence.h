// The shape of a well-formed UTF-8 sequence, told by its first byte.
#pragma once

#include <cstddef>
#include <string_view>

namespace ridizudi {

// The byte-order mark as UTF-8, which a file written as UTF-8 may start with.
constexpr std::string_view kByteOrderMarkBytes = "\xEF\xBB\xBF";

// How long the UTF-8 sequence that `lead` starts is, 0 for a byte that starts none; and the range
// its second byte must lie in, which rules out overlong forms, surrogates and code points past
// U+10FFFF.
struct SequenceStart {
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
};
constexpr SequenceStart sequenceStart(unsigned char lead) {
  if (lead < 0x80) return {1};
  if (lead >= 0xC2 && lead <= 0xDF) return {2};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  if (lead == 0xED) return {3, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {3};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  if (lead >= 0xF1 && lead <= 0xF3) return {4};
  return {0};
}

// Whether the `start.length` bytes at `bytes`, which begin with the lead `start` was told by,
// are a whole well-formed sequence.
constexpr bool isWholeSequence(const unsigned char* bytes, const SequenceStart& start) {
  if (start.length == 0) return false;
  if (start.length > 1 && (bytes[1] < start.low || bytes[1] > start.high)) return false;
  for (std::size_t k = 2; k < start.length; ++k) {
    if ((bytes[k] & 0xC0) != 0x80) return false;
  }
  return true;
}

// The code point of the well-formed sequence of `length` bytes at `bytes`.
constexpr char32_t codePointOf(const unsigned char* bytes, std::size_t length) {
  char32_t cp = length == 1 ? bytes[0] : bytes[0] & (0x7Fu >> length);
  for (std::size_t k = 1; k < length; ++k) cp = (cp << 6) | (bytes[k] & 0x3Fu);
  return cp;
}

}  // namespace ridizudi
