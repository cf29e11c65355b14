#include "platform/keys.h"

#include "platform/cp437.h"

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

// The keys of CSI and SS3 sequences that end in a letter: arrows, Home, End, F1-F4.
std::uint8_t letterKey(char final) {
  switch (final) {
    case 'A':
      return scan::kUp;
    case 'B':
      return scan::kDown;
    case 'C':
      return scan::kRight;
    case 'D':
      return scan::kLeft;
    case 'H':
      return scan::kHome;
    case 'F':
      return scan::kEnd;
    case 'P':
      return scan::kF1;
    case 'Q':
      return scan::kF1 + 1;
    case 'R':
      return scan::kF1 + 2;
    case 'S':
      return scan::kF1 + 3;
    default:
      return scan::kUnknown;
  }
}

// The keys of CSI n ~ sequences (VT220 and xterm numbering; 7 and 8 from rxvt).
std::uint8_t tildeKey(int number) {
  switch (number) {
    case 1:
    case 7:
      return scan::kHome;
    case 2:
      return scan::kInsert;
    case 3:
      return scan::kDelete;
    case 4:
    case 8:
      return scan::kEnd;
    case 5:
      return scan::kPageUp;
    case 6:
      return scan::kPageDown;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return scan::kF1 + (number - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return scan::kF1 + 5 + (number - 17);
    case 23:
      return scan::kF11;
    case 24:
      return scan::kF12;
    default:
      return scan::kUnknown;
  }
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
    } else if (byte >= 0x30 && byte <= 0x3f) {
      inFirstNumber = false;  // later parameters are modifiers, which do not change the key
    } else if (byte >= 0x20 && byte <= 0x2f) {
      inFirstNumber = false;
    } else if (byte >= 0x40 && byte <= 0x7e) {
      const std::uint8_t key =
          byte == '~' ? tildeKey(firstNumber) : letterKey(static_cast<char>(byte));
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
    return {scanKey(letterKey(bytes[2])), 3};
  }
  return {character(kEscape), 1};  // ESC then another key (Alt held): two keys
}

// The code-page-437 code that shows `codePoint`, or '?' when no code does.
std::uint8_t codeOf(char32_t codePoint) {
  for (int code = kFirstNonAscii; code < 256; ++code) {
    if (kCp437Glyphs[code] == codePoint) return static_cast<std::uint8_t>(code);
  }
  return kUnknownCharacter;
}

// One UTF-8 character as one key.
Step decodeUtf8(std::string_view bytes, bool inputIdle) {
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
  return {character(codeOf(codePoint)), length};
}

Step decodeOne(std::string_view bytes, bool inputIdle) {
  const auto first = static_cast<unsigned char>(bytes[0]);
  if (first == kEscape) return decodeEscape(bytes, inputIdle);
  if (first == kDelByte) return {character(kBackspace), 1};
  if (first >= kFirstNonAscii) return decodeUtf8(bytes, inputIdle);
  return {character(first), 1};
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes) {
  pending_.append(bytes);
}

std::optional<KeyPress> KeyDecoder::next(bool inputIdle) {
  if (pending_.empty()) return std::nullopt;
  const Step step = decodeOne(pending_, inputIdle);
  if (step.used == 0) return std::nullopt;
  pending_.erase(0, step.used);
  return step.key;
}

std::vector<KeyPress> decodeKeys(std::string_view bytes) {
  KeyDecoder decoder;
  decoder.feed(bytes);
  std::vector<KeyPress> keys;
  while (std::optional<KeyPress> key = decoder.next(true)) keys.push_back(*key);
  return keys;
}

}  // namespace ridizudi
