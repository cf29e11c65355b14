#include "platform/keys.h"

#include "text/codepage.h"

namespace ridizudi {

namespace {

constexpr char kEscape = 0x1b;
constexpr char kCsiOpener = '[';  // ESC [ starts a control sequence
constexpr char kSs3Opener = 'O';  // ESC O starts a single-shift-3 key
constexpr std::uint8_t kDelByte = 0x7f;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kUnknownCharacter = '?';
constexpr std::size_t kLongestSequence = 32;  // longer runs are garbage, not keys
constexpr int kLargestKeyNumber = 1000;       // beyond every key's number; stops the digits there
constexpr char32_t kFirstNonAscii = 0x80;

// How a decoding step ended: a key and the bytes it used, or a wait for more bytes.
struct Step {
  std::optional<KeyPress> key;
  std::size_t used = 0;  // 0: incomplete, more bytes needed
};

KeyPress character(std::uint8_t code) {
  return {code, 0};
}

KeyPress scanKey(std::uint8_t scanCode) {
  return {0, scanCode};
}

template <typename Name>
struct NamedKey {
  Name name;
  std::uint8_t scanCode;
};

// The keys of CSI and SS3 sequences that end in a letter: arrows, Home, End, F1-F4.
constexpr NamedKey<char> kLetterKeys[] = {
    {'A', scan::kUp},     {'B', scan::kDown},   {'C', scan::kRight}, {'D', scan::kLeft},
    {'H', scan::kHome},   {'F', scan::kEnd},    {'P', scan::kF1},    {'Q', scan::kF1 + 1},
    {'R', scan::kF1 + 2}, {'S', scan::kF1 + 3},
};

// The keys of CSI n ~ sequences (VT220 and xterm numbering; 7 and 8 from rxvt).
constexpr NamedKey<int> kTildeKeys[] = {
    {1, scan::kHome},    {2, scan::kInsert},   {3, scan::kDelete},  {4, scan::kEnd},
    {5, scan::kPageUp},  {6, scan::kPageDown}, {7, scan::kHome},    {8, scan::kEnd},
    {11, scan::kF1},     {12, scan::kF1 + 1},  {13, scan::kF1 + 2}, {14, scan::kF1 + 3},
    {15, scan::kF1 + 4}, {17, scan::kF1 + 5},  {18, scan::kF1 + 6}, {19, scan::kF1 + 7},
    {20, scan::kF1 + 8}, {21, scan::kF1 + 9},  {23, scan::kF11},    {24, scan::kF12},
};

template <typename Name, std::size_t N>
std::uint8_t scanCodeOf(const NamedKey<Name> (&keys)[N], Name name) {
  for (const NamedKey<Name>& key : keys) {
    if (key.name == name) return key.scanCode;
  }
  return scan::kUnknown;
}

// After ESC [: parameter bytes, intermediate bytes, one final byte. The Linux console sends F1-F5
// as ESC [ [ A to ESC [ [ E.
Step decodeCsi(std::string_view bytes, bool inputIdle) {
  const std::size_t start = 2;
  if (bytes.size() > start && bytes[start] == '[') {
    if (bytes.size() == start + 1) return inputIdle ? Step{scanKey(scan::kUnknown), 3} : Step{};
    const char final = bytes[start + 1];
    const bool consoleF = final >= 'A' && final <= 'E';
    return {
        scanKey(consoleF ? static_cast<std::uint8_t>(scan::kF1 + (final - 'A')) : scan::kUnknown),
        start + 2};
  }
  int firstNumber = 0;
  bool inFirstNumber = true;
  for (std::size_t i = start; i < bytes.size() && i < kLongestSequence; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte >= '0' && byte <= '9' && inFirstNumber) {
      if (firstNumber < kLargestKeyNumber) firstNumber = firstNumber * 10 + (byte - '0');
    } else if (byte >= 0x20 && byte <= 0x3f) {
      // Later parameters are modifiers and intermediates, which do not change the key.
      inFirstNumber = false;
    } else if (byte >= 0x40 && byte <= 0x7e) {
      const std::uint8_t key = byte == '~' ? scanCodeOf(kTildeKeys, firstNumber)
                                           : scanCodeOf(kLetterKeys, static_cast<char>(byte));
      return {scanKey(key), i + 1};
    } else {
      return {scanKey(scan::kUnknown), i};  // broken off by a byte that cannot be in it
    }
  }
  if (bytes.size() >= kLongestSequence) return {scanKey(scan::kUnknown), kLongestSequence};
  return inputIdle ? Step{scanKey(scan::kUnknown), bytes.size()} : Step{};
}

Step decodeEscape(std::string_view bytes, bool inputIdle) {
  if (bytes.size() == 1) return inputIdle ? Step{character(kEscape), 1} : Step{};
  if (bytes[1] == kCsiOpener) return decodeCsi(bytes, inputIdle);
  if (bytes[1] == kSs3Opener) {
    if (bytes.size() == 2) return inputIdle ? Step{scanKey(scan::kUnknown), 2} : Step{};
    return {scanKey(scanCodeOf(kLetterKeys, bytes[2])), 3};
  }
  return {character(kEscape), 1};  // ESC then another key (Alt held): two keys
}

// The code of `page` from 128 up that shows `codePoint`, or '?' when no code does.
std::uint8_t codeOf(char32_t codePoint, CodePage page) {
  const GlyphTable& glyphs = glyphsOf(page);
  for (int code = kFirstNonAscii; code < 256; ++code) {
    if (glyphs[code] == codePoint) return static_cast<std::uint8_t>(code);
  }
  return kUnknownCharacter;
}

// One UTF-8 character as one key.
Step decodeUtf8(std::string_view bytes, bool inputIdle, CodePage page) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  std::size_t length = 0;
  char32_t codePoint = 0;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
    codePoint = lead & 0x1f;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    codePoint = lead & 0x0f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    codePoint = lead & 0x07;
  } else {
    return {character(kUnknownCharacter), 1};  // a stray continuation or a byte UTF-8 never uses
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= bytes.size()) return inputIdle ? Step{character(kUnknownCharacter), i} : Step{};
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if ((byte & 0xc0) != 0x80) return {character(kUnknownCharacter), i};
    codePoint = (codePoint << 6) | (byte & 0x3f);
  }
  return {character(codeOf(codePoint, page)), length};
}

Step decodeOne(std::string_view bytes, bool inputIdle, CodePage page) {
  const auto first = static_cast<unsigned char>(bytes[0]);
  if (first == kEscape) return decodeEscape(bytes, inputIdle);
  if (first == kDelByte) return {character(kBackspace), 1};
  if (first >= kFirstNonAscii) return decodeUtf8(bytes, inputIdle, page);
  return {character(first), 1};
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes) {
  pending_.append(bytes);
}

std::optional<KeyPress> KeyDecoder::next(bool inputIdle) {
  if (pending_.empty()) return std::nullopt;
  const Step step = decodeOne(pending_, inputIdle, page_);
  if (step.used == 0) return std::nullopt;
  pending_.erase(0, step.used);
  return step.key;
}

std::vector<KeyPress> decodeKeys(std::string_view bytes, CodePage page) {
  KeyDecoder decoder;
  decoder.setCodePage(page);
  decoder.feed(bytes);
  std::vector<KeyPress> keys;
  while (std::optional<KeyPress> key = decoder.next(true)) keys.push_back(*key);
  return keys;
}

}  // namespace ridizudi
