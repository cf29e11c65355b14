// Header lines that the header reader took for comments although they look like directives.
#pragma once

#include <optional>
#include <string>

#include "text/codepage.h"

namespace ridizudi::check {

// Why `line`, which the header reader ignored, is no directive, when it looks like one; none for
// a line that is plainly a comment. Its text is quoted in `page`.
std::optional<std::string> nearMissReason(const std::string& line, CodePage page);

}  // namespace ridizudi::check
