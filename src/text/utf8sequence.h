// The shape of a well-formed UTF-8 sequence, told by its first byte.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// The same for every lead byte, looked up.
inline constexpr std::array<SequenceStart, 256> kSequenceStarts = [] {
  std::array<SequenceStart, 256> starts{};
  for (std::size_t lead = 0; lead < starts.size(); ++lead) {
    starts[lead] = sequenceStart(static_cast<unsigned char>(lead));
  }
  return starts;
}();

// The length of the well-formed sequence of two to four bytes that starts the `left` bytes at
// `bytes`, its code point put in `cp`; 0 where none starts there. What isWholeSequence and
// codePointOf tell, without a branch on the bytes after the lead.
inline std::size_t longSequenceAt(const unsigned char* bytes, std::size_t left, char32_t& cp) {
  const SequenceStart& start = kSequenceStarts[bytes[0]];
  const std::size_t length = start.length;
  if (length < 2 || length > left) return 0;
  // Four bytes where there are (a branch on the length would be missed as often as taken), the
  // bytes past the sequence then masked out.
  const std::uint32_t second = bytes[1];
  std::uint32_t third = 0x80;
  std::uint32_t fourth = 0x80;
  if (left >= 4) {
    third = bytes[2];
    fourth = bytes[3];
  } else if (length == 3) {
    third = bytes[2];
  }
  const bool inRange = second - start.low <= static_cast<std::uint32_t>(start.high - start.low);
  const std::uint32_t notContinuing = ((third & 0xC0) ^ 0x80) | (((fourth & 0xC0) ^ 0x80) << 8);
  const bool continued = (notContinuing & ((1u << (8 * (length - 2))) - 1)) == 0;
  // All four bytes' bits, then those past the sequence's end shifted out.
  cp = (((bytes[0] & (0x7Fu >> length)) << 18) | ((second & 0x3F) << 12) | ((third & 0x3F) << 6) |
        (fourth & 0x3F)) >>
       (6 * (4 - length));
  return inRange && continued ? length : 0;
}

// Eight bytes at a time, as the machine keeps them in a word.
inline std::uint64_t wordAt(const unsigned char* bytes) {
  std::uint64_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}
constexpr std::uint64_t kEachByte = 0x0101010101010101;

// How many bytes of a word of eight come before the first whose high bit `marks` has (one at
// least): on a little-endian machine the lowest mark, elsewhere counted byte by byte.
inline std::size_t bytesBeforeMark(const unsigned char* bytes, std::uint64_t marks,
                                   bool (*passes)(unsigned char)) {
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<std::size_t>(std::countr_zero(marks)) / 8;
  }
  std::size_t k = 0;
  while (passes(bytes[k])) ++k;
  return k;
}

inline bool isAsciiByte(unsigned char byte) {
  return byte < 0x80;
}
inline bool isPrintableAsciiByte(unsigned char byte) {
  return byte >= 0x20 && byte < 0x7F;
}

// How many of the `n` bytes at `bytes` are ASCII before the first that is not.
inline std::size_t asciiLength(const unsigned char* bytes, std::size_t n) {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const std::uint64_t marks = wordAt(bytes + i) & (kEachByte * 0x80);
    if (marks != 0) return i + bytesBeforeMark(bytes + i, marks, isAsciiByte);
  }
  while (i < n && isAsciiByte(bytes[i])) ++i;
  return i;
}

// The high bit of each byte of `word` that is not printable ASCII, and perhaps of bytes after the
// first such (a borrow carried on).
inline std::uint64_t unprintableMarks(std::uint64_t word) {
  const std::uint64_t high = word & (kEachByte * 0x80);
  // A byte under 0x20, and 0x7F turned to 0, borrow into their high bit.
  const std::uint64_t low = (word - kEachByte * 0x20) & ~word & (kEachByte * 0x80);
  const std::uint64_t del = word ^ (kEachByte * 0x7F);
  const std::uint64_t isDel = (del - kEachByte) & ~del & (kEachByte * 0x80);
  return high | low | isDel;
}

// How many of the `n` bytes at `bytes` are printable ASCII (0x20 to 0x7E) before the first that
// is not.
inline std::size_t printableAsciiLength(const unsigned char* bytes, std::size_t n) {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const std::uint64_t marks = unprintableMarks(wordAt(bytes + i));
    if (marks != 0) return i + bytesBeforeMark(bytes + i, marks, isPrintableAsciiByte);
  }
  while (i < n && isPrintableAsciiByte(bytes[i])) ++i;
  return i;
}

}  // namespace ridizudi
