// Terminal input bytes as key presses: characters as their codes, cursor and function keys as
// character 0 and the PC scan code of the key.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "text/codepage.h"

namespace ridizudi {

namespace scan {
constexpr std::uint8_t kF1 = 59;  // F1 to F10 are 59 to 68
constexpr std::uint8_t kHome = 71;
constexpr std::uint8_t kUp = 72;
constexpr std::uint8_t kPageUp = 73;
constexpr std::uint8_t kLeft = 75;
constexpr std::uint8_t kRight = 77;
constexpr std::uint8_t kEnd = 79;
constexpr std::uint8_t kDown = 80;
constexpr std::uint8_t kPageDown = 81;
constexpr std::uint8_t kInsert = 82;
constexpr std::uint8_t kDelete = 83;
constexpr std::uint8_t kF11 = 133;
constexpr std::uint8_t kF12 = 134;
// A key whose sequence this decoder does not know: it still counts as a key press.
constexpr std::uint8_t kUnknown = 0;
}  // namespace scan

// Bytes come in as the terminal sends them; a key whose bytes are still arriving waits for them.
class KeyDecoder {
 public:
  void feed(std::string_view bytes);
  // The oldest whole key. `inputIdle` says no more bytes are coming now, so a sequence cut short
  // is taken as it stands: a lone ESC is the Escape key.
  std::optional<KeyPress> next(bool inputIdle);
  bool empty() const { return pending_.empty(); }
  // A character typed becomes its code in `page` (the screen's), or '?'.
  void setCodePage(CodePage page) { page_ = page; }

 private:
  std::string pending_;
  CodePage page_ = CodePage::k437;
};

// Every key in `bytes`, taken as all the input there is.
std::vector<KeyPress> decodeKeys(std::string_view bytes, CodePage page = CodePage::k437);

}  // namespace ridizudi
