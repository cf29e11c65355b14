// What both fuzz targets share: the failure of an invariant, and one scratch directory a process.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ridizudi::fuzzing {

// Says which invariant failed and aborts, so that the fuzzer keeps the input.
[[noreturn]] void fail(std::string_view what);
inline void require(bool holds, std::string_view what) {
  if (!holds) fail(what);
}

// The process's scratch directory, emptied of every entry; made on first use, removed at exit.
// It lies in /dev/shm where that exists, so that the program's syncs cost nothing.
const std::string& freshDirectory();
// The names of the directory's entries, sorted.
std::vector<std::string> entriesOf(const std::string& directory);
void writeFile(const std::string& path, std::string_view bytes);
std::string readFile(const std::string& path);

// Takes bytes from the front of a fuzz input; past its end every take gives zeros.
struct InputBytes {
  const std::uint8_t* data;
  std::size_t size;

  std::uint8_t byte();
  std::string_view take(std::size_t count);  // at most `count` bytes, fewer at the end
  std::string_view rest() { return take(size); }
};

}  // namespace ridizudi::fuzzing
