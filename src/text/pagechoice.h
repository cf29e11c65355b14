// The code page a data file in UTF-8 is shown in, chosen by the letters of its window: the page
// that shows them as written, where 437 would show some without their marks or as '?'.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "text/codepage.h"

namespace ridizudi {

// What the letters of a window tell of the pages.
struct PageChoice {
  CodePage page = CodePage::k437;  // the page chosen
  // The letters outside ASCII (characters whose first code point is of Unicode's category L),
  // each character counted once for each time it stands in the window.
  std::size_t letters = 0;
  // Of those, how many each page gives a code to whose glyph is the letter as written (its NFC
  // form), by the page's place in kCodePages.
  std::array<std::size_t, kCodePages.size()> exact{};

  std::size_t exactIn(CodePage of) const { return exact[static_cast<std::size_t>(of)]; }
};

// The page for UTF-8 text whose first bytes are `head` (the whole file, or at least its window:
// the bytes before the first 0x1A, at most kFormWindow). 437, unless another page gives a code
// to every letter that 437 gives one to and to more letters than 437 does; of those, the page
// that gives codes to the most letters, the earlier one in kCodePages on a tie. Signs and
// punctuation do not count: a pair of quotes never changes the page.
PageChoice choosePage(std::string_view head);

}  // namespace ridizudi
