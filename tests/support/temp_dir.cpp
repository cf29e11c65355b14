#include "support/temp_dir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include <stdlib.h>

namespace ridizudi::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "ridizudi-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so it needs a writable buffer ending in a null.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path = buffer.data();
}

TempDir::~TempDir() {
  // The overloads taking an error code report failure without throwing a filesystem error out of
  // the destructor.
  std::error_code ignored;
  // Entries can't be removed from a directory its owner may not write or search.
  std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path, ignored);
}

std::string TempDir::pathOf(std::string_view name) const {
  return path + "/" + std::string(name);
}

void TempDir::write(std::string_view name, std::string_view bytes) const {
  std::ofstream out(pathOf(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + pathOf(name));
}

std::string TempDir::read(std::string_view name) const {
  std::ifstream in(pathOf(name), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + pathOf(name));
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool TempDir::exists(std::string_view name) const {
  return std::filesystem::exists(pathOf(name));
}

std::vector<std::string> TempDir::names() const {
  return names(".");
}

std::vector<std::string> TempDir::names(std::string_view directory) const {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(pathOf(directory))) {
    found.push_back(entry.path().filename().string());
  }
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace ridizudi::testing
