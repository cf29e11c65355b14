// A line of the data file as a remark shows it.
#pragma once

#include <string>

namespace ridizudi::check {

// In double quotes, control bytes written out (\n, \r, \x1B), a long text cut short with "...".
std::string quoted(const std::string& text);

}  // namespace ridizudi::check
