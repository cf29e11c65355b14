#include "check/quoted.h"

#include <algorithm>
#include <cctype>

#include "text/codepage.h"
#include "text/plainforms.h"

namespace ridizudi::check {

namespace {

// Counts bytes of the text, not signs shown, so escapes can make the quote longer.
constexpr std::size_t kLongestQuote = 60;

// A code the screen shows by its glyph. The codes the reader or the screen acts on show none of
// their own (a NUL shows as a blank, the end mark ends the file): each is written out, or it
// would be taken for a blank or missed.
bool shownAsAPicture(unsigned char code) {
  return std::find(kActedOnCodes.begin(), kActedOnCodes.end(), code) == kActedOnCodes.end();
}

}  // namespace

std::string quoted(const std::string& text, CodePage page) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown = "\"";
  for (std::size_t i = 0; i < text.size() && i < kLongestQuote; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (!shownAsAPicture(c)) {
      shown += std::string("\\x") + kHex[c >> 4] + kHex[c & 0xF];
    } else if (c >= 0x20 && c < 0x7F) {
      shown += static_cast<char>(c);
    } else {
      shown += glyphUtf8(page, c);
    }
  }
  if (text.size() > kLongestQuote) shown += "...";
  return shown + "\"";
}

std::string quotedCodes(const std::string& codes, CodePage page) {
  std::string shown = "\"";
  for (char code : codes) {
    const auto c = static_cast<unsigned char>(code);
    shown += c >= 0x20 && c < 0x7F ? std::string(1, code) : glyphUtf8(page, c);
  }
  return shown + "\"";
}

std::string shellWord(const std::string& name) {
  const auto asItIs = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
           std::string_view("._-/+,=@").find(c) != std::string_view::npos;
  };
  if (!name.empty() && std::all_of(name.begin(), name.end(), asItIs)) return name;
  std::string word = "'";
  for (char c : name) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

}  // namespace ridizudi::check
