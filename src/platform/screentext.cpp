#include "platform/screentext.h"

#include "text/codepage.h"

namespace ridizudi {

std::string screenText(const Cells& cells, CodePage page) {
  std::string text;
  std::size_t keptLength = 0;  // the text up to the last row that is not empty
  for (int row = 0; row < kRows; ++row) {
    const Cell* first = &cells[static_cast<std::size_t>(row) * kColumns];
    int used = kColumns;
    while (used > 0 && first[used - 1].code == kBlank) --used;
    for (int column = 0; column < used; ++column)
      appendUtf8(text, glyphOf(page, first[column].code));
    text += '\n';
    if (used > 0) keptLength = text.size();
  }
  text.resize(keptLength);
  return text;
}

std::string screenText(const TextScreen& screen) {
  return screenText(screen.cells(), screen.codePage());
}

}  // namespace ridizudi
