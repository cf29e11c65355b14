// Writing to a descriptor until every byte has gone.
#pragma once

#include <string_view>

namespace ridizudi {

// Goes on after partial writes, interrupted calls and a full non-blocking descriptor; false when
// the descriptor refuses (closed pipe, no terminal). Async-signal-safe: only write and poll.
bool writeAll(int fd, std::string_view bytes);
// The same, telling why: 0 when every byte has gone, else the errno of the write that refused.
int writeAllOrError(int fd, std::string_view bytes);

}  // namespace ridizudi
