// The bundled sample passes ridizudi-check, and keeps the rules the sample itself is written to;
// the installed program answers with the exit status scripts rely on.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "check/datafile_check.h"
#include "check_fixture.h"
#include "support/temp_dir.h"

namespace ridizudi::check {
namespace {

using ridizudi::testing::TempDir;

constexpr int kSampleMuses = 40;  // the sample offers a muse a day for weeks

TEST(SampleFile, HasNoFindingsAndEnoughMuses) {
  const CheckResult result = checkDataFile(RIDIZUDI_SAMPLE, "RIDIZUDI.TXT");
  ASSERT_TRUE(result.readable) << result.failure;
  EXPECT_EQ(result.findings(), 0) << reportText(result, "RIDIZUDI.TXT");
  EXPECT_GE(result.muses, kSampleMuses);
}

// Rules of the sample that the program does not make: plain printable ASCII, every line (header
// comments too) under 80 characters, and the 0x1A as its very last byte.
TEST(SampleFile, PlainAsciiShortLinesAndOneEndByte) {
  const std::string bytes = sampleBytes();
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes.back(), '\x1a');
  std::size_t line = 1;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == '\r' && bytes[i + 1] == '\n') {
      EXPECT_LT(i - lineStart, 80u) << "line " << line;
      ++line;
      lineStart = i + 2;
      ++i;
      continue;
    }
    EXPECT_TRUE(c >= 0x20 && c <= 0x7e) << "byte " << int{c} << " on line " << line;
  }
}

struct Ran {
  int status = -1;
  std::string output;
};

// ridizudi-check run in `directory` with `arguments`, its standard output kept.
Ran runCheck(const TempDir& directory, const std::string& arguments) {
  const std::string out = directory.pathOf("out");
  const std::string command = "cd '" + directory.path + "' && '" RIDIZUDI_CHECK_BINARY "' " +
                              arguments + " > '" + out + "' 2>/dev/null";
  const int raw = std::system(command.c_str());
  Ran ran;
  if (WIFEXITED(raw)) ran.status = WEXITSTATUS(raw);
  std::ifstream in(out, std::ios::binary);
  ran.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return ran;
}

TEST(CheckProgram, ExitStatusAndSummary) {
  TempDir dir;
  const Ran missing = runCheck(dir, "");
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.output, "");

  dir.write("RIDIZUDI.TXT", sampleBytes());
  const Ran sample = runCheck(dir, "");  // RIDIZUDI.TXT in the current directory
  EXPECT_EQ(sample.status, 0) << sample.output;
  EXPECT_NE(sample.output.find("muses, 0 findings\n"), std::string::npos) << sample.output;

  // As a Linux editor writes it: read with LF ends, and sound.
  dir.write("notes.txt", "^\none\n^\n");
  const Ran unix = runCheck(dir, "notes.txt");
  EXPECT_EQ(unix.status, 0);
  EXPECT_EQ(unix.output.rfind("notes.txt: note: read as written on Linux: LF line ends (from its "
                              "first 64 KiB: 3 LF alone against 0 CR LF)\n",
                              0),
            0u)
      << unix.output;
  EXPECT_NE(unix.output.find("lines 3, header ends at line 1, 1 muse, 0 findings\n"),
            std::string::npos)
      << unix.output;

  EXPECT_EQ(runCheck(dir, "notes.txt RIDIZUDI.TXT").status, 2);
  const Ran help = runCheck(dir, "--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.output.rfind("usage: ridizudi-check [-C DIR] [--code-page N] [--] [FILE]\n", 0),
            0u)
      << help.output;
}

}  // namespace
}  // namespace ridizudi::check
