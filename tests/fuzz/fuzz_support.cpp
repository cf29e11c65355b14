#include "fuzz/fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <stdlib.h>

namespace ridizudi::fuzzing {

namespace fs = std::filesystem;

void fail(std::string_view what) {
  std::fprintf(stderr, "fuzz invariant failed: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

namespace {

std::string makeDirectory() {
  std::error_code error;
  fs::path base =
      fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
  std::string pattern = (base / "ridizudi-fuzz-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) fail("cannot make the scratch directory");
  return pattern;
}

struct ScratchDirectory {
  std::string path = makeDirectory();
  ~ScratchDirectory() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

}  // namespace

const std::string& freshDirectory() {
  static ScratchDirectory scratch;
  for (const auto& entry : fs::directory_iterator(scratch.path)) fs::remove_all(entry.path());
  return scratch.path;
}

std::vector<std::string> entriesOf(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

void writeFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) fail("cannot write a scratch file");
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail("cannot read a scratch file");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint8_t InputBytes::byte() {
  if (size == 0) return 0;
  --size;
  return *data++;
}

std::string_view InputBytes::take(std::size_t count) {
  count = std::min(count, size);
  std::string_view taken(reinterpret_cast<const char*>(data), count);
  data += count;
  size -= count;
  return taken;
}

}  // namespace ridizudi::fuzzing
