#include "check/utf8.h"

#include "text/codepage.h"
#include "text/dataform.h"
#include "text/plainforms.h"
#include "text/utf8sequence.h"

namespace ridizudi::check {

namespace {

// The length of the valid UTF-8 sequence of two or more bytes at `at`, or 0.
std::size_t sequenceAt(std::string_view text, std::size_t at) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data() + at);
  const SequenceStart start = sequenceStart(bytes[0]);
  if (start.length < 2 || start.length > text.size() - at) return 0;
  return isWholeSequence(bytes, start) ? start.length : 0;
}

}  // namespace

Utf8Letters utf8Letters(std::string_view text) {
  Utf8Letters letters;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  if (asciiLength(bytes, text.size()) == text.size()) return letters;  // most lines: ASCII alone
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = sequenceAt(text, at);
    if (length == 0) {
      // A byte from 128 up that is no part of a letter: the line is in the PC character set.
      if (static_cast<unsigned char>(text[at]) >= 0x80) return {};
      ++at;
      continue;
    }
    if (letters.count == 0) letters.first = std::string(text.substr(at, length));
    ++letters.count;
    at += length;
  }
  // Box and block signs of a PC file pair into characters that have no code: as in the program's
  // choice of a form, only a character with a code or a plain form tells UTF-8 text.
  bool readable = false;
  decodeUtf8Text(text, CodePage::k437, [&readable](const DecodedCluster& cluster) {
    if (cluster.fate == GlyphFate::Exact || cluster.fate == GlyphFate::Plain) readable = true;
  });
  return readable ? letters : Utf8Letters{};
}

namespace {

std::string_view meaningOf(int code) {
  switch (code) {
    case 0x00:
      return "a NUL, which it drops";
    case 0x07:
      return "the bell";
    case 0x09:
      return "a tab";
    case 0x0A:
      return "a line feed";
    case 0x0C:
      return "a form feed, which clears the screen";
    case 0x0D:
      return "a line end";
    case 0x1A:
      return "the end of the file";
    default:
      return "a move of the cursor";
  }
}

}  // namespace

std::optional<ActedOnCode> actedOnCodeShowing(std::string_view utf8) {
  if (utf8.empty()) return std::nullopt;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const SequenceStart start = sequenceStart(p[0]);
  if (start.length < 2 || start.length != utf8.size() || !isWholeSequence(p, start)) {
    return std::nullopt;
  }
  const char32_t cp = codePointOf(p, start.length);
  // The acted-on codes are below 128, where every page shows the same glyphs.
  for (int code : kActedOnCodes) {
    if (glyphOf(CodePage::k437, static_cast<std::uint8_t>(code)) == cp)
      return ActedOnCode{code, meaningOf(code)};
  }
  return std::nullopt;
}

bool hasByteOrderMark(std::string_view text) {
  return text.starts_with(kByteOrderMarkBytes);
}

std::string_view withoutByteOrderMark(std::string_view text) {
  return hasByteOrderMark(text) ? text.substr(kByteOrderMarkBytes.size()) : text;
}

}  // namespace ridizudi::check

namespace ridizudi::check {

namespace {

constexpr int kLatin1Signs = 3;  // a single one may be a PC sign between two letters

bool isAsciiLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

std::string latin1Word(std::string_view window) {
  int found = 0;
  std::string first;
  for (std::size_t at = 0; at < window.size(); ++at) {
    const auto c = static_cast<unsigned char>(window[at]);
    if (c >= 0x80 && c <= 0x9F) return {};
    if (c < 0xC0 || at == 0) continue;
    std::size_t end = at;
    while (end < window.size() && static_cast<unsigned char>(window[end]) >= 0xC0) ++end;
    if (end < window.size() && isAsciiLetter(static_cast<unsigned char>(window[at - 1])) &&
        isAsciiLetter(static_cast<unsigned char>(window[end]))) {
      if (++found == 1) {
        std::size_t from = at;
        while (from > 0 && isAsciiLetter(static_cast<unsigned char>(window[from - 1]))) --from;
        std::size_t to = end;
        while (to < window.size() && (isAsciiLetter(static_cast<unsigned char>(window[to])) ||
                                      static_cast<unsigned char>(window[to]) >= 0xC0)) {
          ++to;
        }
        first = std::string(window.substr(from, to - from));
      }
    }
    at = end - 1;
  }
  return found >= kLatin1Signs ? first : std::string();
}

EightBitBytes eightBitBytes(std::string_view window) {
  EightBitBytes found;
  for (std::size_t at = 0; at < window.size();) {
    const auto byte = static_cast<unsigned char>(window[at]);
    if (byte < 0x80) {
      ++at;
      continue;
    }
    if (const std::size_t length = sequenceAt(window, at); length > 0) {
      at += length;
      continue;
    }
    if (byte < 0xB0 || byte > 0xDF) found.letters = true;
    if (byte <= 0x9F) found.windows1252 = true;
    ++at;
  }
  return found;
}

}  // namespace ridizudi::check
