// Data files as the checker's tests write them.
#pragma once

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>

namespace ridizudi::check {

// Every line ends with CR LF, and the 0x1A follows.
inline std::string dos(std::initializer_list<std::string_view> lines) {
  std::string bytes;
  for (std::string_view line : lines) bytes.append(line).append("\r\n");
  return bytes + '\x1a';
}

#ifdef RIDIZUDI_SAMPLE
// The bundled sample, byte for byte.
inline std::string sampleBytes() {
  std::ifstream in(RIDIZUDI_SAMPLE, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
#endif

}  // namespace ridizudi::check
