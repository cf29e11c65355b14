// Linked into the tests that run once on each path, for the run on the AVX2 path: on a processor
// without AVX2 the dispatch takes the portable path, which the other run covers, so every test of
// this run is skipped and said to be.
#include <gtest/gtest.h>

#include "files/linebytes.h"

namespace ridizudi::testing {
namespace {

class Avx2Path : public ::testing::Environment {
 public:
  void SetUp() override {
    if (linePath() != LinePath::Avx2) GTEST_SKIP() << "no AVX2 on this processor: AVX2 run skipped";
  }
};

const auto* const kAvx2Path = ::testing::AddGlobalTestEnvironment(new Avx2Path);

}  // namespace
}  // namespace ridizudi::testing
