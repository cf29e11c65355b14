// A whole file's bytes as the line reader reads them, the reference the tests hold the reading
// through a form against.
#pragma once

#include <string>
#include <string_view>

#include "text/dataform.h"
#include "text/pagechoice.h"

namespace ridizudi {

// The bytes that the line reader reads for a file of `bytes` in `form`: for a PC file the bytes
// themselves; in a new form their transformation (UTF-8 first, then the line ends), ended with
// the byte 0x1A, so that the file ends where its bytes end; UTF-8 text in the page its letters
// choose. Empty lines after the last caret line up to the end of the file (a 0x1A, or its last
// byte) are not read; in a fortune collection, none after its last line with text.
inline std::string transformData(std::string_view bytes, DataForm form) {
  if (form.isPc()) return std::string(bytes);
  const CodePage page = form.utf8 ? choosePage(bytes).page : CodePage::k437;
  std::string out;
  FormDecoder whole(form, page);
  whole.feed(bytes, out);
  whole.finish(out);
  const std::string_view readable = bytes.substr(0, bytes.find('\x1a'));
  const std::size_t lastText = readable.find_last_not_of("\r\n");
  if (lastText == std::string_view::npos) return out;
  const std::size_t lineEnd = readable.find('\n', lastText);
  if (lineEnd == std::string_view::npos || lineEnd + 1 == readable.size()) return out;
  std::string cut;
  FormDecoder head(form, page);
  head.feed(readable.substr(0, lineEnd + 1), cut);
  if (!form.fortune && !head.lastLineIsCaret()) return out;
  head.finish(cut);
  return cut;
}

}  // namespace ridizudi
