// The bytes that have a rule of their own in a line of a file: the two line ends, the NUL that
// pads a record, and the mark that ends the data. Every reader of lines takes them from here.
#pragma once

namespace ridizudi {

constexpr unsigned char kCR = 0x0D;
constexpr unsigned char kLF = 0x0A;
constexpr unsigned char kNul = 0x00;
constexpr unsigned char kEndMark = 0x1A;

constexpr bool isLineRuleByte(unsigned char b) {
  return b == kCR || b == kLF || b == kNul || b == kEndMark;
}

}  // namespace ridizudi
