// The command line as both programs read it: which request it makes, and what is left as words.
#include "cli/options.h"

#include <gtest/gtest.h>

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
  // The first -- is dropped and what follows it lands here even if it looks like an option: from
  // --, --, -h the words are -- and -h.
  std::vector<std::string> words;
  // The rejected argument exactly as given, so --help=all keeps its value; empty in the rows whose
  // request is not Misuse.
  std::string unknown;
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
     "--bogus"},
    {"an unknown short option", &kPlain, {"-x"}, Request::Misuse, false, {}, "-x"},
    {"an option's prefix is unknown", &kPlain, {"--vers"}, Request::Misuse, false, {}, "--vers"},
    {"help with a value is unknown",
     &kPlain,
     {"--help=all"},
     Request::Misuse,
     false,
     {},
     "--help=all"},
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
     "--pc-colours"},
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
};

TEST(ReadOptions, TableOfCommandLines) {
  for (const OptionsCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const Options options = readOptions(c.arguments, *c.program);
    EXPECT_EQ(options.request, c.request);
    EXPECT_EQ(options.pcColours, c.pcColours);
    EXPECT_EQ(options.words, c.words) << "the words before the option that decided";
    // Compared in the accepted rows too: --version before --bogus must leave this empty, since the
    // second option is not reached.
    EXPECT_EQ(options.unknown, c.unknown);
  }
}

}  // namespace
}  // namespace ridizudi::cli
