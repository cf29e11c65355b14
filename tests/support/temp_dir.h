// A fresh directory per test, removed with everything in it afterwards.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ridizudi::testing {

struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string pathOf(std::string_view name) const;
  void write(std::string_view name, std::string_view bytes) const;
  std::string read(std::string_view name) const;  // every byte of the file
  bool exists(std::string_view name) const;
  // Every name in the directory, sorted, so that a file left behind shows.
  std::vector<std::string> names() const;
  // The same for a directory inside it.
  std::vector<std::string> names(std::string_view directory) const;

  std::string path;
};

}  // namespace ridizudi::testing
