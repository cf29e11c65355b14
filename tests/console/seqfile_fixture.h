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
#include "support/raised_code.h"
#include "support/temp_dir.h"

namespace ridizudi::testing {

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
