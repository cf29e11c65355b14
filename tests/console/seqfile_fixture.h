// What the file layer's tests share: a table of files in a fresh directory, and the code a call
// raises.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "console/runerror.h"
#include "console/seqfile.h"
#include "support/temp_dir.h"

namespace ridizudi::testing {

// The code that `call` raises; 0 when it returns.
template <class Call>
int codeOf(Call&& call) {
  try {
    call();
  } catch (const RunError& error) {
    return error.code;
  }
  return 0;
}

class SeqFileTest : public ::testing::Test {
 protected:
  // Every name in the directory, sorted, so a left-over new file shows.
  std::vector<std::string> namesInDirectory() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir dir;
  FileTable files{dir.path};
};

}  // namespace ridizudi::testing
