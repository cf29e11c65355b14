// Finding, many bytes at a time, the bytes that have a rule of their own in a line of text.
#pragma once

namespace ridizudi {

// The first CR, LF, NUL or 0x1A in [from, to), or `to` when there is none. Reads no byte outside.
const char* findLineRuleByte(const char* from, const char* to);

}  // namespace ridizudi
