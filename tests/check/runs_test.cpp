// ridizudi-check beside the program itself: the error lines it quotes are the ones runs show, and
// the runs it finds taller than the screen are the ones whose status bar scrolls away.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>

#include "app/driver.h"
#include "check/datafile_check.h"
#include "check_fixture.h"
#include "support/fake_console.h"
#include "support/screen_dump.h"
#include "support/temp_dir.h"

namespace ridizudi::check {
namespace {

using ridizudi::testing::TempDir;

// The final screen of one run of the program in `dir`.
ridizudi::TextScreen runProgram(const TempDir& dir) {
  ridizudi::testing::FakeConsole fake;
  ridizudi::run(fake.console, dir.path);
  return fake.console.screen;
}

std::string errorRowOf(const ridizudi::TextScreen& screen) {
  std::istringstream rows(ridizudi::testing::screenText(screen));
  for (std::string row; std::getline(rows, row);) {
    if (row.starts_with("ERROR #")) return row;
  }
  return {};
}

struct StopCase {
  std::string name;
  std::string dataName;  // the name the data file has in the directory
  std::string data;
  std::optional<std::string> pointer;  // the pointer file's bytes; none for no file
  bool pointerIsDirectory = false;
};

// Each finding that stops a run quotes the very error line the program shows on that run.
TEST(CheckAgainstRuns, StopsQuoteTheErrorLineOfTheRun) {
  const std::vector<StopCase> cases = {
      {"no caret line", "RIDIZUDI.TXT", dos({"just a header"}), {}},
      {"empty file", "RIDIZUDI.TXT", "", {}},
      {"top line without text", "RIDIZUDI.TXT", dos({"^Thd1", "^", "one", "^"}), {}},
      {"bottom line without text", "RIDIZUDI.TXT", dos({"^Bhd2", "^", "one", "^"}), {}},
      {"inline line without digit", "RIDIZUDI.TXT", dos({"^", "one", "^bhd", "^"}), {}},
      {"the name in small letters", "ridizudi.txt", dos({"^", "one", "^"}), {}},
      {"the pointer file's name taken", "RIDIZUDI.TXT", dos({"^", "one", "^"}), {}, true},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write(c.dataName, c.data);
    if (c.pointer) dir.write("RIDIZUDI.LOC", *c.pointer);
    if (c.pointerIsDirectory) {
      ASSERT_EQ(::mkdir(dir.pathOf("RIDIZUDI.LOC").c_str(), 0700), 0);
    }
    const std::string shown = errorRowOf(runProgram(dir));
    ASSERT_FALSE(shown.empty());
    const CheckResult result = checkDataFile(dir.pathOf("RIDIZUDI.TXT"), "RIDIZUDI.TXT");
    ASSERT_TRUE(result.readable) << result.failure;
    const Remark* first = result.firstStop();
    ASSERT_NE(first, nullptr) << reportText(result, "F");
    EXPECT_NE(first->text.find("\"" + shown + "\""), std::string::npos) << shown << "\n"
                                                                        << first->text;
  }
}

// The lines that start a muse, the first muse's after the header's caret line: a pointer file
// holding the caret line before one makes the run start there.
std::vector<std::int64_t> caretLines(const std::string& bytes) {
  std::vector<std::int64_t> carets;
  std::int64_t number = 0;
  for (std::size_t at = 0; at < bytes.size() && bytes[at] != '\x1a';) {
    const std::size_t end = bytes.find("\r\n", at);
    ++number;
    if (bytes.compare(at, end - at, "^") == 0) carets.push_back(number);
    at = end + 2;
  }
  return carets;
}

// The line of the header's count directive, 0 for none.
std::int64_t countLine(const std::string& bytes) {
  std::int64_t number = 0;
  for (std::size_t at = 0; at < bytes.size() && bytes[at] != '\x1a';) {
    const std::size_t end = bytes.find("\r\n", at);
    ++number;
    if (bytes.compare(at, 4, "^Cnt") == 0) return number;
    at = end + 2;
  }
  return 0;
}

std::string withCount(std::string sample, char count) {
  const std::size_t at = sample.find("\r\n^Cnt1\r\n");
  sample[at + 6] = count;
  return sample;
}

std::string longMuses() {
  std::string bytes = "^Thd0 Good morning\r\n^Bhd0 See you\r\n^Bhd1 tomorrow\r\n^\r\n";
  for (int lines = 15; lines <= 22; ++lines) {
    for (int i = 0; i < lines; ++i) bytes += "line " + std::to_string(i) + "\r\n";
    bytes += "^\r\n";
  }
  bytes += std::string(250, 'w') + "\r\n" + std::string(170, 'v') + "\r\n^\r\n";
  return bytes + '\x1a';
}

// Three muses a run, two in the file and three lines no caret line closes: every run wraps.
std::string wrappingGroups() {
  std::string bytes = "^Cnt3\r\n^\r\n";
  for (int muse = 0; muse < 2; ++muse) {
    for (int i = 0; i < 5; ++i) bytes += "muse line\r\n";
    bytes += "^\r\n";
  }
  return bytes + "left\r\nover\r\nhere\r\n\x1a";
}

// For every muse a run can start at, the program's own run and the checker agree on whether the
// status bar scrolls away.
TEST(CheckAgainstRuns, TallRunsAreTheRunsThatScrollTheBarAway) {
  const std::vector<std::pair<std::string, std::string>> files = {
      {"the sample", sampleBytes()},
      {"the sample with four muses a run", withCount(sampleBytes(), '4')},
      {"the sample with two muses a run", withCount(sampleBytes(), '2')},
      {"muses around the screen's height", longMuses()},
      {"groups that wrap", wrappingGroups()},
  };
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    TempDir dir;
    dir.write("RIDIZUDI.TXT", bytes);
    const std::vector<std::int64_t> carets = caretLines(bytes);
    ASSERT_GE(carets.size(), 2u);
    std::vector<std::int64_t> scrolled;
    for (std::size_t k = 0; k + 1 < carets.size(); ++k) {
      dir.write("RIDIZUDI.LOC", std::to_string(carets[k]) + "\r\n");
      const ridizudi::TextScreen screen = runProgram(dir);
      if (ridizudi::testing::attributeText(screen, 1)[0] != '#') scrolled.push_back(carets[k] + 1);
    }
    const CheckResult result = checkDataFile(dir.pathOf("RIDIZUDI.TXT"), "RIDIZUDI.TXT");
    const std::string report = reportText(result, "F");
    std::vector<std::int64_t> told;
    std::int64_t count = 0;
    for (const Remark& remark : result.remarks) {
      const std::string& text = remark.text;
      if (text.find("taller than the screen") != std::string::npos) {
        count += remark.count;  // muses past the first few, summed up
        continue;
      }
      if (text.find("more rows than the screen") == std::string::npos) continue;
      const std::size_t group = text.find(" muses a run, and ");
      if (group == std::string::npos) {
        told.push_back(remark.line);
        ++count;
        continue;
      }
      // The runs of several muses are told once, at the count's line: how many, and where the
      // first of them start.
      EXPECT_EQ(remark.line, countLine(bytes)) << report;
      count += std::stoll(text.substr(group + 18));
      std::istringstream starts(text.substr(text.find("starting at line") + 16));
      starts.ignore(1);  // the "s" of "lines", or the blank of "line"
      for (std::string word; starts >> word && word != "and";) {
        told.push_back(std::stoll(word));
        if (word.ends_with(")")) break;
      }
    }
    EXPECT_EQ(count, static_cast<std::int64_t>(scrolled.size())) << report;
    // Each kind tells its first ten at their lines and sums up the rest.
    std::sort(told.begin(), told.end());
    for (std::int64_t line : told) {
      EXPECT_TRUE(std::find(scrolled.begin(), scrolled.end(), line) != scrolled.end())
          << line << "\n"
          << report;
    }
    for (std::size_t k = 0; k < scrolled.size() && k < 10; ++k) {
      EXPECT_TRUE(std::binary_search(told.begin(), told.end(), scrolled[k])) << scrolled[k] << "\n"
                                                                             << report;
    }
  }
}

}  // namespace
}  // namespace ridizudi::check
