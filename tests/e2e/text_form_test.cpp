// Runs whose final screen goes out as text (standard output not a terminal, TERM unset, empty or
// dumb): the terminal is left alone, to whatever else reads it, and nothing waits for a viewer.
#include <termios.h>

#include <chrono>
#include <string>

#include "e2e_support.h"

namespace ridizudi::testing {
namespace {

// Far under the notice's five seconds, and generous for a loaded machine: the run did not wait.
constexpr Milliseconds kNoWait{2000};

struct TextFormCase {
  const char* name;
  bool outputToPipe;
  std::vector<std::string> environment;
};

const TextFormCase kTextForms[] = {
    {"output to a pipe", true, {"TERM=xterm-256color"}},
    {"TERM=dumb", false, {"TERM=dumb"}},
    {"TERM empty", false, {"TERM="}},
};

PtyOptions textFormRun(const TempDir& directory, const TextFormCase& form) {
  PtyOptions options = programIn(directory);
  options.captureStandardOutput = form.outputToPipe;
  options.environment = form.environment;
  return options;
}

TEST(TextForm, WithNoKeyTheRunEndsAtOnceAndTheTerminalIsUntouched) {
  for (const TextFormCase& form : kTextForms) {
    SCOPED_TRACE(form.name);
    TempDir directory;
    directory.write(kDataFile, kOneMuse);
    PtyRun run(textFormRun(directory, form));
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(exitedWith(run.waitExit(kNoWait), 0)) << "no notice wait";
    EXPECT_LT(std::chrono::steady_clock::now() - started, kNoWait);
    EXPECT_TRUE(sameSettings(run.initialSettings(), run.settingsNow()));
    EXPECT_EQ(run.terminalOutput().find('\x1b'), std::string::npos) << "nothing drawn";
    const std::string& text = form.outputToPipe ? run.standardOutput() : run.terminalOutput();
    EXPECT_NE(text.find("The first muse"), std::string::npos) << text;
    EXPECT_TRUE(directory.exists(kPointerFile)) << "the run went on as ever";
  }
}

// The program and then a shell that reads a line: the keys typed ahead are all the shell's.
TEST(TextForm, KeysTypedAheadAreLeftForTheNextProgram) {
  for (const TextFormCase& form : kTextForms) {
    SCOPED_TRACE(form.name);
    TempDir directory;
    directory.write(kDataFile, kOneMuse);
    PtyOptions options = thenALineRead(textFormRun(directory, form));
    options.typedAhead = "xls -l\r";
    PtyRun run(options);
    ASSERT_TRUE(exitedWith(run.waitExit(kNoWait), 0)) << run.screen().screenText();
    const std::string& text = form.outputToPipe ? run.standardOutput() : run.terminalOutput();
    EXPECT_NE(text.find("left: xls -l"), std::string::npos) << text;
  }
}

// A pager reading the program's output takes the terminal for itself while the program still
// runs; the program must not put its own settings back over the pager's.
TEST(TextForm, APagerStartedLateGetsTheTerminalAndGivesItBackAsItWas) {
  TempDir directory;
  directory.write(kDataFile, kOneMuse);
  PtyOptions options = programIn(directory);
  options.arguments = {"-c", "\"$0\" | (sleep 0.5; less)", options.program};
  options.program = "/bin/sh";
  options.environment = {"TERM=xterm-256color", "LESS=", "LESSSECURE=1"};
  PtyRun run(options);
  ASSERT_TRUE(run.waitFor([](const VtermScreen& screen) {
    return screen.screenText().find("The first muse") != std::string::npos;
  })) << run.screen().screenText();
  run.type("q");
  ASSERT_TRUE(exitedWith(run.waitExit(), 0)) << "the pager took q\n" << run.screen().screenText();
  EXPECT_TRUE(sameSettings(run.initialSettings(), run.settingsNow()));
}

}  // namespace
}  // namespace ridizudi::testing
