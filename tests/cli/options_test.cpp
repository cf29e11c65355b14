// The command line as both programs read it: which request it makes, and what is left as words.
#include "cli/options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ridizudi::cli {
namespace {

// Feeds argument lists to readOptions and checks the whole answer: the request, the colour flag,
// the words and the unknown option. The rows describe a reading from left to right that stops at
// the first help, version or unknown option, so what stands behind it has no effect, while
// --pc-colours is noted and the reading goes on. The two programs differ in whether they take
// --pc-colours.
constexpr Program kTakesColours{"program", "usage\n", true};
// With false here, --pc-colours is as unknown as a misspelt option and turns the request into
// Misuse.
constexpr Program kPlain{"checker", "usage\n", false};

struct OptionsCase {
  const char* name;
  const Program* program;  // a pointer: a reference member spoils rows with an empty vector
  std::vector<const char*> arguments;
  Request request;
  bool pcColours;
  std::vector<std::string> words;
  std::string misuse;
  std::vector<std::string> directories = {};
};

const OptionsCase kCases[] = {
    {"nothing", &kTakesColours, {}, Request::Run, false, {}, ""},
    {"words are kept", &kTakesColours, {"today", "x"}, Request::Run, false, {"today", "x"}, ""},
    {"short help", &kTakesColours, {"-h"}, Request::Help, false, {}, ""},
    {"long help", &kPlain, {"--help"}, Request::Help, false, {}, ""},
    {"version", &kPlain, {"--version"}, Request::Version, false, {}, ""},
    {"version after a word",
     &kTakesColours,
     {"today", "--version"},
     Request::Version,
     false,
     {"today"},
     ""},
    {"the first request decides",
     &kTakesColours,
     {"--version", "--bogus"},
     Request::Version,
     false,
     {},
     ""},
    {"an unknown option first",
     &kTakesColours,
     {"--bogus", "--help"},
     Request::Misuse,
     false,
     {},
     "unknown option --bogus"},
    {"an unknown short option", &kPlain, {"-x"}, Request::Misuse, false, {}, "unknown option -x"},
    {"an option's prefix is unknown",
     &kPlain,
     {"--vers"},
     Request::Misuse,
     false,
     {},
     "unknown option --vers"},
    {"help with a value is unknown",
     &kPlain,
     {"--help=all"},
     Request::Misuse,
     false,
     {},
     "unknown option --help=all"},
    {"colours where taken", &kTakesColours, {"--pc-colours"}, Request::Run, true, {}, ""},
    {"colours beside words",
     &kTakesColours,
     {"a", "--pc-colours", "b"},
     Request::Run,
     true,
     {"a", "b"},
     ""},
    {"colours where not taken",
     &kPlain,
     {"--pc-colours"},
     Request::Misuse,
     false,
     {},
     "unknown option --pc-colours"},
    {"-- ends the options", &kPlain, {"--", "--version"}, Request::Run, false, {"--version"}, ""},
    {"-- once only", &kPlain, {"--", "--", "-h"}, Request::Run, false, {"--", "-h"}, ""},
    {"options before --",
     &kTakesColours,
     {"--pc-colours", "--", "--pc-colours"},
     Request::Run,
     true,
     {"--pc-colours"},
     ""},
    {"a lone dash is a word", &kPlain, {"-"}, Request::Run, false, {"-"}, ""},
    {"an empty word is a word", &kPlain, {""}, Request::Run, false, {""}, ""},
    {"a directory", &kPlain, {"-C", "muses"}, Request::Run, false, {}, "", {"muses"}},
    {"a directory by its long name",
     &kTakesColours,
     {"--directory", "muses", "--pc-colours"},
     Request::Run,
     true,
     {},
     "",
     {"muses"}},
    {"a directory in the option's word",
     &kPlain,
     {"-Cmuses", "--directory=old/notes"},
     Request::Run,
     false,
     {},
     "",
     {"muses", "old/notes"}},
    {"directories in order, words kept",
     &kTakesColours,
     {"a", "-C", "/", "b", "-C", "etc"},
     Request::Run,
     false,
     {"a", "b"},
     "",
     {"/", "etc"}},
    {"a directory that looks like an option",
     &kPlain,
     {"-C", "--help", "-C", "-"},
     Request::Run,
     false,
     {},
     "",
     {"--help", "-"}},
    {"an empty directory is kept for the system to refuse",
     &kPlain,
     {"--directory="},
     Request::Run,
     false,
     {},
     "",
     {""}},
    {"a directory missing",
     &kPlain,
     {"-C"},
     Request::Misuse,
     false,
     {},
     "option -C needs a directory"},
    {"a long directory missing",
     &kTakesColours,
     {"x", "--directory"},
     Request::Misuse,
     false,
     {"x"},
     "option --directory needs a directory"},
    {"help after a directory",
     &kPlain,
     {"-C", "nowhere", "-h"},
     Request::Help,
     false,
     {},
     "",
     {"nowhere"}},
    {"-C after -- is a word", &kPlain, {"--", "-C", "d"}, Request::Run, false, {"-C", "d"}, ""},
    {"a long name with more is unknown",
     &kPlain,
     {"--directoryx"},
     Request::Misuse,
     false,
     {},
     "unknown option --directoryx"},
};

TEST(ReadOptions, TableOfCommandLines) {
  for (const OptionsCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const Options options = readOptions(c.arguments, *c.program);
    EXPECT_EQ(options.request, c.request);
    EXPECT_EQ(options.pcColours, c.pcColours);
    EXPECT_EQ(options.words, c.words) << "the words before the option that decided";
    EXPECT_EQ(options.misuse, c.misuse);
    EXPECT_EQ(options.directories, c.directories);
  }
}

// Both programs take the page as -C takes its directory: the next word, or after "=".
TEST(ReadOptions, TheCodePageIsNamedByItsNumber) {
  const std::string pages = " (the pages are 437, 850, 852, 857, 866, 737, 775)";
  const struct {
    std::vector<const char*> arguments;
    std::optional<CodePage> page;
    std::string misuse;
  } cases[] = {
      {{}, std::nullopt, ""},
      {{"--code-page", "866"}, CodePage::k866, ""},
      {{"--code-page=852"}, CodePage::k852, ""},
      {{"--code-page", "850", "--code-page", "437"}, CodePage::k437, ""},
      {{"-C", "d", "--code-page", "737", "word"}, CodePage::k737, ""},
      {{"--code-page", "1252"}, std::nullopt, "unknown code page 1252" + pages},
      {{"--code-page="}, std::nullopt, "unknown code page " + pages},
      {{"--code-page", "-C"}, std::nullopt, "unknown code page -C" + pages},
      {{"--code-page"}, std::nullopt, "option --code-page needs a page number"},
      {{"--code-pages=437"}, std::nullopt, "unknown option --code-pages=437"},
  };
  for (const Program* program : {&kTakesColours, &kPlain}) {
    for (const auto& c : cases) {
      const Options options = readOptions(c.arguments, *program);
      const std::string what = c.arguments.empty() ? "" : c.arguments.back();
      EXPECT_EQ(options.codePage, c.page) << what;
      EXPECT_EQ(options.misuse, c.misuse) << what;
      EXPECT_EQ(options.request, c.misuse.empty() ? Request::Run : Request::Misuse) << what;
    }
  }
}

}  // namespace
}  // namespace ridizudi::cli
