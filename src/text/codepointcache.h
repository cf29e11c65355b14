// What single code points became in one code page, kept: most characters of a text are one code
// point each, and a text holds few different ones, so the Unicode library is asked once for each.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "text/codepage.h"
#include "text/plainforms.h"

namespace ridizudi {

// One code point as a character of its own: its codes, their fate, and whether it stands alone
// (the segmentation joins it to nothing but a mark, a joiner or a second regional indicator, so
// that beside ASCII or beside another that stands alone it is a character of its own).
struct CodePointCodes {
  static constexpr char32_t kNone = 0xFFFFFFFF;
  // The most codes one code point becomes: no more than its own UTF-8 bytes.
  static constexpr std::size_t kMostCodes = 4;
  char32_t cp = kNone;
  GlyphFate fate = GlyphFate::Exact;
  bool standsAlone = false;
  std::uint8_t length = 0;
  std::array<char, kMostCodes> codes{};
  std::string_view codesText() const { return {codes.data(), length}; }
};

// What `cp` (not ASCII) becomes alone in `page`, and whether it stands alone: asked afresh.
CodePointCodes codePointCodes(char32_t cp, CodePage page);

// The same, kept in a table of a fixed size, each code point in one slot: a code point that
// falls in the slot of another takes its place, so that a text of very many different ones costs
// no more memory than one of few.
class CodePointCache {
 public:
  explicit CodePointCache(CodePage page) : page_(page) {}
  // Valid until the next call.
  const CodePointCodes& of(char32_t cp) {
    if (!slots_) slots_ = std::make_unique<Slots>();
    // Neighbouring code points, those of one script, fall in different slots.
    CodePointCodes& slot = (*slots_)[(cp ^ (cp >> 10)) % kSlots];
    if (slot.cp != cp) slot = codePointCodes(cp, page_);
    return slot;
  }

 private:
  static constexpr std::size_t kSlots = 1024;
  using Slots = std::array<CodePointCodes, kSlots>;
  CodePage page_;
  std::unique_ptr<Slots> slots_;  // made at the first code point asked for
};

}  // namespace ridizudi
