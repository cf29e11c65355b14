// Both programs' command lines, run as a user types them on a terminal: what each prints and
// where, its exit status, and that asking for help or the version touches nothing.
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli/programs.h"
#include "cli/version.h"
#include "e2e_support.h"

namespace ridizudi::testing {
namespace {

using cli::Program;

// Far under the notice's five seconds: an answer does not wait.
constexpr Milliseconds kNoWait{3000};
constexpr std::size_t kUsageWidth = 79;

enum class Answer { Nothing, Usage, Version, Report };

struct OptionCase {
  const char* name;
  const Program* program;  // a pointer: a reference member spoils rows with an empty vector
  std::vector<std::string> arguments;
  Answer standardOutput;
  Answer standardError;
  std::string misuse;  // what the line before the usage tells, when standard error holds it
  int status;
};

const OptionCase kCases[] = {
    {"help", &cli::kRidizudi, {"--help"}, Answer::Usage, Answer::Nothing, "", 0},
    {"short help", &cli::kRidizudi, {"-h"}, Answer::Usage, Answer::Nothing, "", 0},
    {"version", &cli::kRidizudi, {"--version"}, Answer::Version, Answer::Nothing, "", 0},
    {"version after a word",
     &cli::kRidizudi,
     {"today", "--version"},
     Answer::Version,
     Answer::Nothing,
     "",
     0},
    {"help before an unknown option",
     &cli::kRidizudi,
     {"-h", "--bogus"},
     Answer::Usage,
     Answer::Nothing,
     "",
     0},
    {"unknown option",
     &cli::kRidizudi,
     {"--bogus"},
     Answer::Nothing,
     Answer::Usage,
     "unknown option --bogus",
     2},
    {"unknown short option",
     &cli::kRidizudi,
     {"-v"},
     Answer::Nothing,
     Answer::Usage,
     "unknown option -v",
     2},
    {"unknown option before help",
     &cli::kRidizudi,
     {"--colours", "--help"},
     Answer::Nothing,
     Answer::Usage,
     "unknown option --colours",
     2},
    {"checker help", &cli::kRidizudiCheck, {"--help"}, Answer::Usage, Answer::Nothing, "", 0},
    {"checker short help", &cli::kRidizudiCheck, {"-h"}, Answer::Usage, Answer::Nothing, "", 0},
    {"checker version",
     &cli::kRidizudiCheck,
     {"--version"},
     Answer::Version,
     Answer::Nothing,
     "",
     0},
    {"checker has no colours",
     &cli::kRidizudiCheck,
     {"--pc-colours"},
     Answer::Nothing,
     Answer::Usage,
     "unknown option --pc-colours",
     2},
    {"checker unknown option",
     &cli::kRidizudiCheck,
     {"-x", "notes.txt"},
     Answer::Nothing,
     Answer::Usage,
     "unknown option -x",
     2},
    {"checker two files",
     &cli::kRidizudiCheck,
     {"a", "b"},
     Answer::Nothing,
     Answer::Usage,
     "one file is checked at a time, and 2 were given",
     2},
    {"checker file named as an option",
     &cli::kRidizudiCheck,
     {"--", "--version"},
     Answer::Report,
     Answer::Nothing,
     "",
     0},
    {"checker default file after --",
     &cli::kRidizudiCheck,
     {"--"},
     Answer::Report,
     Answer::Nothing,
     "",
     0},
};

std::string binaryOf(const Program& program) {
  return &program == &cli::kRidizudi ? programBinary() : checkBinary();
}

std::string expected(Answer answer, const OptionCase& c) {
  const std::string name(c.program->name);
  switch (answer) {
    case Answer::Usage:
      return (c.misuse.empty() ? "" : name + ": " + c.misuse + "\n") +
             std::string(c.program->usage);
    case Answer::Version:
      return name + " " + std::string(kVersion) + "\n";
    case Answer::Nothing:
    case Answer::Report:
      break;
  }
  return "";
}

// What the terminal showed, with the line ends the terminal's output processing made put back.
std::string asWritten(std::string shown) {
  for (std::size_t at; (at = shown.find("\r\n")) != std::string::npos;) shown.erase(at, 1);
  return shown;
}

// Every file under `directory`, by its path from there.
std::map<std::string, std::string> treeOf(const TempDir& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory.path)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = std::filesystem::relative(entry.path(), directory.path).string();
    files[name] = directory.read(name);
  }
  return files;
}

TEST(Options, TableOfCommandLinesOfBothPrograms) {
  for (const OptionCase& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir directory;
    directory.write(kDataFile, kOneMuse);
    directory.write(kPointerFile, kOldPointer);
    directory.write("--version", kOneMuse);  // a data file whose name looks like an option
    const auto before = treeOf(directory);
    PtyOptions options = programIn(directory);
    options.program = binaryOf(*c.program);
    options.arguments = c.arguments;
    options.captureStandardError = true;  // standard output stays the terminal
    PtyRun run(options);
    ASSERT_TRUE(exitedWith(run.waitExit(kNoWait), c.status)) << run.screen().screenText();
    const std::string out = asWritten(run.terminalOutput());
    if (c.standardOutput == Answer::Report) {
      const std::string file = c.arguments.back() == "--" ? kDataFile : c.arguments.back();
      EXPECT_TRUE(out.starts_with(file + ":")) << out;
      EXPECT_TRUE(out.ends_with(", 0 findings\n")) << out;
    } else {
      EXPECT_EQ(out, expected(c.standardOutput, c));
    }
    EXPECT_EQ(run.standardError(), expected(c.standardError, c));
    EXPECT_EQ(out.find('\x1b'), std::string::npos) << "nothing drawn";
    EXPECT_TRUE(sameSettings(run.initialSettings(), run.settingsNow()));
    EXPECT_EQ(treeOf(directory), before) << "no file made, read into or changed";
  }
}

// The usage is short enough for a terminal of 80 columns, and names what the program takes.
TEST(Options, UsagesFitTheTerminalAndNameTheOptions) {
  for (const Program* program : {&cli::kRidizudi, &cli::kRidizudiCheck}) {
    SCOPED_TRACE(program->name);
    const std::string usage(program->usage);
    EXPECT_TRUE(usage.starts_with("usage: " + std::string(program->name) + " ")) << usage;
    EXPECT_TRUE(usage.ends_with("\n"));
    for (std::size_t start = 0, end; (end = usage.find('\n', start)) != std::string::npos;
         start = end + 1) {
      EXPECT_LE(end - start, kUsageWidth) << usage.substr(start, end - start);
    }
    for (const char* option : {"-h", "--help", "--version", "-C", "--directory"}) {
      EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
    EXPECT_EQ(usage.find("--pc-colours") != std::string::npos, program->takesPcColours);
  }
}

// Words that are not options, and options after "--", leave an ordinary run as it was.
TEST(Options, WordsAndOptionsAfterTheEndMarkMakeAnOrdinaryRun) {
  const std::vector<std::vector<std::string>> commandLines = {
      {"today"}, {"--", "--help"}, {"--pc-colours"}, {"a", "--pc-colours", "--", "-x"}};
  for (const auto& arguments : commandLines) {
    SCOPED_TRACE(arguments.front());
    TempDir directory;
    directory.write(kDataFile, kOneMuse);
    directory.write(kPointerFile, kOldPointer);
    PtyOptions options = programIn(directory);
    options.arguments = arguments;
    options.typedAhead = "x";  // ends the notice wait at once
    PtyRun run(options);
    ASSERT_TRUE(exitedWith(run.waitExit(), 0)) << run.screen().screenText();
    EXPECT_NE(run.screen().screenText().find("The first muse"), std::string::npos)
        << run.screen().screenText();
    EXPECT_EQ(directory.read(kPointerFile), kNewPointer);
    expectTerminalGivenBack(run);
  }
}

// -C DIR: a data file in muses/, another in muses/inner/, none where the program is started.
constexpr const char* kInnerMuses =
    "A header line\r\n^\r\nThe inner muse\r\n^\r\nAnother\r\n^\r\n\x1a";

struct DirectoryCase {
  const char* name;
  const Program* program;
  std::vector<std::string> arguments;
  int status;
  std::string standardError;  // exactly; empty when none is written
  std::string shown;          // the muse on the screen, or the start of the checker's summary
  std::string pointerIn;      // the directory whose pointer file the run writes, if any
};

const DirectoryCase kDirectoryCases[] = {
    {"a relative directory", &cli::kRidizudi, {"-C", "muses"}, 0, "", "The first muse", "muses"},
    {"a second -C from the first",
     &cli::kRidizudi,
     {"-C", "muses", "-C", "inner"},
     0,
     "",
     "The inner muse",
     "muses/inner"},
    {"the long forms",
     &cli::kRidizudi,
     {"--directory", "muses", "--pc-colours", "--directory=inner"},
     0,
     "",
     "The inner muse",
     "muses/inner"},
    {"the directory in the option's word",
     &cli::kRidizudi,
     {"-Cmuses/inner"},
     0,
     "",
     "The inner muse",
     "muses/inner"},
    {"no such directory",
     &cli::kRidizudi,
     {"-C", "nowhere"},
     2,
     "ridizudi: directory nowhere: No such file or directory\n",
     "",
     ""},
    {"a file, not a directory",
     &cli::kRidizudi,
     {"-C", "muses/RIDIZUDI.TXT"},
     2,
     "ridizudi: directory muses/RIDIZUDI.TXT: Not a directory\n",
     "",
     ""},
    {"the second taken from the first, and missing there",
     &cli::kRidizudi,
     {"-C", "muses", "-C", "muses"},
     2,
     "ridizudi: directory muses: No such file or directory\n",
     "",
     ""},
    {"no directory given",
     &cli::kRidizudi,
     {"-C"},
     2,
     "ridizudi: option -C needs a directory\n" + std::string(cli::kRidizudi.usage),
     "",
     ""},
    {"a code page",
     &cli::kRidizudi,
     {"--code-page", "866", "-C", "muses"},
     0,
     "",
     "The first muse",
     "muses"},
    {"an unknown code page",
     &cli::kRidizudi,
     {"-C", "muses", "--code-page=1252"},
     2,
     "ridizudi: unknown code page 1252 (the pages are 437, 850, 852, 857, 866, 737, 775)\n" +
         std::string(cli::kRidizudi.usage),
     "",
     ""},
    {"the checker in an unknown code page",
     &cli::kRidizudiCheck,
     {"--code-page", "862", "-C", "muses"},
     2,
     "ridizudi-check: unknown code page 862 (the pages are 437, 850, 852, 857, 866, 737, 775)\n" +
         std::string(cli::kRidizudiCheck.usage),
     "",
     ""},
    {"the checker in a code page",
     &cli::kRidizudiCheck,
     {"-C", "muses", "--code-page=852"},
     0,
     "",
     "lines 4, header ends at line 2, 1 muse,",
     ""},
    {"the checker in a directory",
     &cli::kRidizudiCheck,
     {"-C", "muses"},
     0,
     "",
     "lines 4, header ends at line 2, 1 muse,",
     ""},
    {"the checker's FILE taken from the directory",
     &cli::kRidizudiCheck,
     {"-C", "muses", "inner/RIDIZUDI.TXT"},
     0,
     "",
     "lines 6, header ends at line 2, 2 muses,",
     ""},
    {"the checker in a second directory",
     &cli::kRidizudiCheck,
     {"--directory=muses", "-C", "inner"},
     0,
     "",
     "lines 6, header ends at line 2, 2 muses,",
     ""},
    {"the checker in no such directory",
     &cli::kRidizudiCheck,
     {"-C", "nowhere", "RIDIZUDI.TXT"},
     2,
     "ridizudi-check: directory nowhere: No such file or directory\n",
     "",
     ""},
};

TEST(Options, TableOfDirectoriesOfBothPrograms) {
  for (const DirectoryCase& c : kDirectoryCases) {
    SCOPED_TRACE(c.name);
    TempDir directory;
    ASSERT_EQ(::mkdir(directory.pathOf("muses").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(directory.pathOf("muses/inner").c_str(), 0700), 0);
    directory.write("muses/RIDIZUDI.TXT", kOneMuse);
    directory.write("muses/inner/RIDIZUDI.TXT", kInnerMuses);
    auto expectedTree = treeOf(directory);
    if (!c.pointerIn.empty()) expectedTree[c.pointerIn + "/" + kPointerFile] = kNewPointer;
    PtyOptions options = programIn(directory);
    options.program = binaryOf(*c.program);
    options.arguments = c.arguments;
    options.captureStandardError = true;
    // Ends the notice wait at once; the terminal would echo it where nothing reads it.
    if (c.status == 0 && c.program == &cli::kRidizudi) options.typedAhead = "x";
    PtyRun run(options);
    // A directory that cannot be entered is told at once: the notice is never drawn.
    ASSERT_TRUE(exitedWith(run.waitExit(c.status == 0 ? kDefaultDeadline : kNoWait), c.status))
        << run.screen().screenText() << run.standardError();
    EXPECT_EQ(run.standardError(), c.standardError);
    const std::string out = asWritten(run.terminalOutput());
    if (c.status != 0) {
      EXPECT_EQ(out, "") << "nothing drawn, nothing written";
      EXPECT_TRUE(sameSettings(run.initialSettings(), run.settingsNow()));
    } else if (c.program == &cli::kRidizudi) {
      EXPECT_NE(run.screen().screenText().find(c.shown), std::string::npos)
          << run.screen().screenText();
      expectTerminalGivenBack(run);
    } else {
      EXPECT_NE(out.find("\n" + c.shown), std::string::npos) << out;
    }
    EXPECT_EQ(treeOf(directory), expectedTree) << "the pointer file of that directory alone";
  }
}

}  // namespace
}  // namespace ridizudi::testing
