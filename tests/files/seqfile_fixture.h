// What the file layer's tests share: a table of files in a fresh directory, and the code a call
// raises.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/runerror.h"
#include "files/seqfile.h"
#include "support/raised_code.h"
#include "support/temp_dir.h"

namespace ridizudi::testing {

class SeqFileTest : public ::testing::Test {
 protected:
  // Every name in the directory, sorted, so a left-over new file shows.
  std::vector<std::string> namesInDirectory() const { return dir.names(); }

  TempDir dir;
  FileTable files{dir.path};
};

}  // namespace ridizudi::testing
