// A PC text file as a Linux editor saves it: each CR LF an LF, each PC letter its glyph in UTF-8.
#pragma once

#include <string>

#include "text/codepage.h"

namespace ridizudi::testing {

inline std::string asLinuxText(const std::string& pc) {
  std::string text;
  for (std::size_t i = 0; i < pc.size(); ++i) {
    const auto b = static_cast<unsigned char>(pc[i]);
    if (b == '\r' && i + 1 < pc.size() && pc[i + 1] == '\n') continue;
    if (b >= 0x80) {
      appendUtf8(text, glyphsOf(CodePage::k437)[b]);
    } else {
      text.push_back(static_cast<char>(b));
    }
  }
  return text;
}

}  // namespace ridizudi::testing
