// Walking a file with skipLines the three ways the program skips, checked after every skip
// against the lines that reading line by line gives.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/runerror.h"
#include "files/seqfile.h"
#include "support/raised_code.h"

namespace ridizudi::testing {

enum class SkipWay {
  UpToEnd,    // as positioning does: atEnd between lines, a quiet stop at the end
  ToText,     // as the search for a caret line does: atEnd between lines, up to a line's text
  PastTheEnd  // as the rewind does: no end test, so a skip past the end raises 62
};

// Skips from line `next` of `lines` (every line the file gives, in order) on file 1, the way
// `way` says, passing over at most `most` lines; `wanted` is the text ToText looks for. Returns
// the index of the line that is next after the skip; lines.size() when the file is at its end.
inline std::size_t skipAndCheck(FileTable& files, const std::vector<std::string>& lines,
                                std::size_t next, SkipWay way, std::uint64_t most,
                                const std::string& wanted) {
  const std::size_t left = lines.size() - next;
  std::uint64_t passed = 0;
  bool found = false;
  int code = 0;
  const bool testEnd = way != SkipWay::PastTheEnd;
  const bool toText = way == SkipWay::ToText;
  code = raisedCode([&] {
    while (passed < most && !(testEnd && atEnd(files, 1))) {
      const SkippedLines skipped =
          toText ? skipLines(files, 1, most - passed, wanted) : skipLines(files, 1, most - passed);
      EXPECT_TRUE(skipped.count > 0 || skipped.found) << "no progress";
      passed += skipped.count;
      if (skipped.found) {
        found = true;
        return;
      }
    }
  });
  if (toText) {
    std::size_t at = next;
    while (at < lines.size() && at - next < most && lines[at] != wanted) ++at;
    const bool expectFound = at < lines.size() && at - next < most;
    EXPECT_EQ(found, expectFound) << "looking for \"" << wanted << "\" from line " << next;
    EXPECT_EQ(passed, at - next) << "looking for \"" << wanted << "\" from line " << next;
    EXPECT_EQ(code, 0);
    return expectFound ? at + 1 : at;
  }
  EXPECT_FALSE(found);
  if (way == SkipWay::PastTheEnd && most > left) {
    EXPECT_EQ(code, code::kInputPastEnd) << most << " lines from line " << next;
  } else {
    EXPECT_EQ(code, 0) << most << " lines from line " << next;
  }
  EXPECT_EQ(passed, std::min<std::uint64_t>(most, left)) << most << " lines from line " << next;
  return next + static_cast<std::size_t>(std::min<std::uint64_t>(most, left));
}

// Walks the whole file on file 1 with skips of every way and of sizes drawn from `seed`, with one
// line read after each skip; after each step atEnd and the next line agree with `lines`.
inline void walkWithSkips(FileTable& files, const std::vector<std::string>& lines,
                          std::uint32_t seed) {
  std::uint32_t state = seed;
  auto draw = [&state](std::uint32_t below) {
    state = state * 1103515245u + 12345u;
    return (state >> 8) % below;
  };
  std::size_t next = 0;
  for (int step = 0; next <= lines.size(); ++step) {
    SCOPED_TRACE(::testing::Message() << "step " << step << ", line " << next);
    const auto way = static_cast<SkipWay>(draw(3));
    // Mostly a few lines, sometimes none, sometimes far more than a chunk holds.
    const std::uint64_t most = draw(8) == 0 ? 100000 : draw(12);
    // The text looked for is mostly that of a line ahead, found or passed over before it.
    std::string wanted = "^";
    if (draw(4) != 0 && next < lines.size()) wanted = lines[next + draw(lines.size() - next)];
    next = skipAndCheck(files, lines, next, way, most, wanted);
    EXPECT_EQ(atEnd(files, 1), next == lines.size());
    if (next == lines.size()) {
      EXPECT_EQ(raisedCode([&] { readLine(files, 1); }), code::kInputPastEnd);
      return;
    }
    EXPECT_EQ(readLine(files, 1), lines[next]);
    ++next;
    if (::testing::Test::HasFailure()) return;
  }
}

}  // namespace ridizudi::testing
