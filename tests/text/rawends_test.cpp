#include "text/rawends.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace ridizudi {
namespace {

// Kept as runs, the counts read back as a count a byte would: single counts that go on by one, by
// none or jump (up or down), and runs of every length after each, rising or the same, against a
// plain vector.
TEST(RawEndsTest, TheCountsReadBackAsPutOneByOne) {
  std::mt19937 random(2027);
  for (int round = 0; round < 300; ++round) {
    RawEnds ends;
    std::vector<std::uint64_t> plain;
    std::uint64_t next = random() % 5;
    for (int step = random() % 40; step > 0; --step) {
      switch (random() % 6) {
        case 0:
          break;  // the same count again
        case 1:
          next += 1;
          break;
        case 2:
          next += 2 + random() % 9;
          break;
        case 3:
          next -= std::min<std::uint64_t>(next, 1 + random() % 3);
          break;
        case 4: {
          const std::size_t count = random() % 5;
          ends.pushSame(next, count);
          plain.insert(plain.end(), count, next);
          continue;
        }
        default: {
          const std::size_t count = random() % 6;
          ends.pushRun(next, count);
          for (std::size_t k = 0; k < count; ++k) plain.push_back(next + k);
          if (count > 0) next += count - 1;
          continue;
        }
      }
      ends.push_back(next);
      plain.push_back(next);
    }
    ASSERT_EQ(ends.size(), plain.size()) << "round " << round;
    ASSERT_EQ(ends.empty(), plain.empty());
    for (std::size_t k = 0; k < plain.size(); ++k) {
      ASSERT_EQ(ends[k], plain[k]) << "round " << round << ", count " << k;
    }
    if (!plain.empty()) {
      EXPECT_EQ(ends.back(), plain.back());
    }
    ends.clear();
    EXPECT_TRUE(ends.empty());
  }
}

}  // namespace
}  // namespace ridizudi
