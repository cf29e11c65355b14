// The command line as both programs read it: which request it makes, and what is left as words.
#include "cli/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ridizudi::cli {
namespace {

constexpr Program kTakesColours{"program", "usage\n", true};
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

}  // namespace
}  // namespace ridizudi::cli
