/*
 * Gives fuzz targets a failure that aborts, a scratch directory for each process, and helpers for
 * files and input bytes. The first freshDirectory call sweeps the base of directories left by dead
 * processes, then makes this process's own; later calls only empty it, so paths from an earlier
 * input no longer hold files.
 */
#include "fuzz/fuzz_support.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <signal.h>
#include <unistd.h>

namespace ridizudi::fuzzing {

namespace fs = std::filesystem;

void fail(std::string_view what) {
  // A string_view need not end in a NUL, so the length is passed along with the pointer.
  std::fprintf(stderr, "fuzz invariant failed: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

namespace {

constexpr std::string_view kScratchPrefix = "ridizudi-fuzz-";

// The fuzzer ends its worker processes without their exit handlers, so each process names its
// directory after itself and removes those of processes that are gone.
void removeAbandonedDirectories(const fs::path& base) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(base, error)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(kScratchPrefix)) continue;
    const std::string pid = name.substr(kScratchPrefix.size());
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
    // Signal 0 sends nothing and only tests the pid. Other errors, such as EPERM for another
    // user's process, mean that it still exists, so only ESRCH allows the removal.
    if (kill(static_cast<pid_t>(std::stol(pid)), 0) != 0 && errno == ESRCH) {
      fs::remove_all(entry.path(), error);
    }
  }
}

std::string makeDirectory() {
  std::error_code error;
  fs::path base =
      fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
  removeAbandonedDirectories(base);
  fs::path path = base / (std::string(kScratchPrefix) + std::to_string(getpid()));
  // A reused pid can find an old directory under its own name. The sweep spares it, as this
  // process is alive, and create_directory returns false for an existing one.
  fs::remove_all(path, error);
  if (!fs::create_directory(path, error)) fail("cannot make the scratch directory");
  return path.string();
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
  // Directory iteration has no set order; sorting lets callers compare the whole list.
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
  // With 3 bytes left, a count of 10 takes 3. The view points into the input, which must outlive
  // it.
  count = std::min(count, size);
  std::string_view taken(reinterpret_cast<const char*>(data), count);
  data += count;
  size -= count;
  return taken;
}

}  // namespace ridizudi::fuzzing
