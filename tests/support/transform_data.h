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
// choose.
inline std::string transformData(std::string_view bytes, DataForm form) {
  if (form.isPc()) return std::string(bytes);
  FormDecoder decoder(form, form.utf8 ? choosePage(bytes).page : CodePage::k437);
  std::string out;
  decoder.feed(bytes, out);
  decoder.finish(out);
  return out;
}

}  // namespace ridizudi
