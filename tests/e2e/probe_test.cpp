// The terminal platform on its own, through the probe program in a pseudo-terminal: keys as the
// program sees them, raw mode and its giving back, suspend and resume, the tone, the text form.
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "e2e_support.h"

namespace ridizudi::testing {
namespace {

constexpr Milliseconds kSlowLinkGap{30};

PtyOptions probe(std::string keyCount = "1") {
  PtyOptions options;
  options.program = probeBinary();
  options.arguments = {std::move(keyCount)};
  return options;
}

// For runs handed between the shell and the program before their key: a busy machine may take
// longer than the usual five seconds over the hand-overs, and the key must still be waited for.
constexpr const char* kLongWaitSeconds = "60";

TEST(Probe, KeysArriveDecodedAndUnechoed) {
  PtyRun run(probe("8"));
  ASSERT_TRUE(run.waitFor(rowIs(1, "ready"))) << run.screen().screenText();
  run.type("x\r\x7f\x1b[A\x1bOP\x1b[24~\xc3\xa9\x13");
  ASSERT_TRUE(exitedWith(run.waitExit(), 0));
  EXPECT_EQ(run.screen().screenText(),
            "ready\n"
            "key 78\n"
            "key 0d\n"
            "key 08\n"
            "key 00 48\n"
            "key 00 3b\n"
            "key 00 86\n"
            "key 82\n"
            "key 13\n"
            "done\n");
}

TEST(Probe, ALoneEscapeIsTheEscapeKey) {
  PtyRun run(probe());
  ASSERT_TRUE(run.waitFor(rowIs(1, "ready")));
  run.type("\x1b");
  ASSERT_TRUE(exitedWith(run.waitExit(), 0));
  EXPECT_EQ(run.screen().rowText(2), "key 1b");
}

// Over a slow link the bytes of one key come apart: here each comes 30 ms after the one before.
// The key is taken whole, and the key typed after it is the next one.
TEST(Probe, AKeyWhoseBytesComeApartIsTakenWhole) {
  struct Case {
    std::vector<std::string> bytes;
    const char* key;
  };
  const Case cases[] = {
      {{"\x1b", "[", "1", "5", "~"}, "key 00 3f"},  // F5
      {{"\x1b", "O", "P"}, "key 00 3b"},            // F1
      {{"\xc3", "\xa9"}, "key 82"},                 // é
      {{"\xe2", "\x96", "\x91"}, "key b0"},         // the light shade
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    PtyRun run(probe("2"));
    ASSERT_TRUE(run.waitFor(rowIs(1, "ready")));
    for (const std::string& byte : c.bytes) {
      run.type(byte);
      std::this_thread::sleep_for(kSlowLinkGap);
    }
    run.type("z");
    ASSERT_TRUE(exitedWith(run.waitExit(), 0));
    EXPECT_EQ(run.screen().rowText(2), c.key) << run.screen().screenText();
    EXPECT_EQ(run.screen().rowText(3), "key 7a");
  }
}

TEST(Probe, KeysTypedBeforeTheStartAreKept) {
  PtyOptions options = probe("2");
  options.typedAhead = "ok";
  PtyRun run(options);
  ASSERT_TRUE(exitedWith(run.waitExit(), 0));
  EXPECT_EQ(run.screen().rowText(2), "key 6f");
  EXPECT_EQ(run.screen().rowText(3), "key 6b");
}

TEST(Probe, CtrlCIsTheBreakRequestNotAnEnd) {
  PtyRun run(probe());
  ASSERT_TRUE(run.waitFor(rowIs(1, "ready")));
  run.type("\x03");
  ASSERT_TRUE(exitedWith(run.waitExit(), 0));
  EXPECT_EQ(run.screen().rowText(2), "key 03");
}

TEST(Probe, RawWhileRunningAndGivenBackAtTheEnd) {
  PtyRun run(probe());
  ASSERT_TRUE(run.waitFor(rowIs(1, "ready")));
  const termios running = run.settingsNow();
  EXPECT_EQ(running.c_lflag & (ICANON | ECHO), 0u);
  EXPECT_NE(running.c_lflag & ISIG, 0u);
  EXPECT_FALSE(run.screen().cursorVisible());
  run.type("q");
  ASSERT_TRUE(exitedWith(run.waitExit(), 0));
  expectTerminalGivenBack(run);
  EXPECT_EQ(run.screen().cursorRow(), 4) << "below the last line, where the model has it";
  EXPECT_EQ(run.screen().cursorColumn(), 1);
}

TEST(Probe, EndingSignalsGiveTheTerminalBack) {
  for (int signal : {SIGTERM, SIGHUP, SIGQUIT}) {
    PtyRun run(probe());
    ASSERT_TRUE(run.waitFor(rowIs(1, "ready")));
    run.signal(signal);
    EXPECT_TRUE(killedBy(run.waitExit(), signal)) << "signal " << signal;
    expectTerminalGivenBack(run);
  }
}

TEST(Probe, ACrashGivesTheTerminalBack) {
  PtyRun run(probe());
  ASSERT_TRUE(run.waitFor(rowIs(1, "ready")));
  run.signal(SIGSEGV);
  EXPECT_TRUE(killedBy(run.waitExit(), SIGSEGV));
  expectTerminalGivenBack(run);
}

TEST(Probe, SuspendGivesTheTerminalBackAndResumeRedrawsIt) {
  PtyRun run(probe());
  ASSERT_TRUE(run.waitFor(rowIs(1, "ready")));
  run.signal(SIGTSTP);
  ASSERT_TRUE(run.waitUntilStopped());
  EXPECT_TRUE(sameSettings(run.initialSettings(), run.settingsNow()));
  ASSERT_TRUE(run.waitFor([](const VtermScreen& screen) { return screen.cursorVisible(); }));

  run.writeAsAnotherProgram("\x1b[1;1Hshell$");
  ASSERT_TRUE(run.waitFor(rowIs(1, "shell$")));
  run.signal(SIGCONT);
  ASSERT_TRUE(run.waitFor(rowIs(1, "ready"))) << "the whole screen is drawn again";
  EXPECT_FALSE(run.screen().cursorVisible());
  EXPECT_EQ(run.settingsNow().c_lflag & (ICANON | ECHO), 0u) << "raw again";
  run.type("k");
  ASSERT_TRUE(exitedWith(run.waitExit(), 0));
  EXPECT_EQ(run.screen().rowText(2), "key 6b");
  expectTerminalGivenBack(run);
}

// Ctrl-Z, then kill %1 at the shell's prompt: the terminal was given back at the stop, and what
// the shell has written since is left alone.
TEST(Probe, KilledWhileStoppedItLeavesTheShellsTerminalAlone) {
  PtyRun run(probe());
  ASSERT_TRUE(run.waitFor(rowIs(1, "ready")));
  run.signal(SIGTSTP);
  ASSERT_TRUE(run.waitUntilStopped());
  ASSERT_TRUE(run.takeForegroundAsTheShell());
  run.writeAsAnotherProgram("\x1b[5;1H$ kill %1");
  ASSERT_TRUE(run.waitFor(rowIs(5, "$ kill %1")));
  run.signal(SIGTERM);
  run.signal(SIGCONT);
  EXPECT_TRUE(killedBy(run.waitExit(), SIGTERM));
  EXPECT_EQ(run.screen().cursorRow(), 5) << "the cursor where the shell put it";
  EXPECT_EQ(run.screen().cursorColumn(), 10);
  EXPECT_TRUE(sameSettings(run.initialSettings(), run.settingsNow()));
}

// Ctrl-Z, then bg: the shell holds the terminal while the run goes on and ends behind it.
TEST(Probe, ContinuedInTheBackgroundItEndsThereWithoutStopping) {
  PtyRun run(probe());
  ASSERT_TRUE(run.waitFor(rowIs(1, "ready")));
  run.signal(SIGTSTP);
  ASSERT_TRUE(run.waitUntilStopped());
  ASSERT_TRUE(run.takeForegroundAsTheShell());
  run.signal(SIGCONT);
  EXPECT_TRUE(exitedWith(run.waitExit(), 0)) << "not stopped for touching the shell's terminal";
  EXPECT_TRUE(sameSettings(run.initialSettings(), run.settingsNow()));
}

// Ctrl-Z, bg, then fg: a shell sends no signal to a job that is already running.
TEST(Probe, BroughtBackToTheForegroundWithoutASignalItReadsKeysRawAgain) {
  PtyOptions options = probe();
  options.arguments.push_back(kLongWaitSeconds);
  PtyRun run(options);
  ASSERT_TRUE(run.waitFor(rowIs(1, "ready")));
  run.signal(SIGTSTP);
  ASSERT_TRUE(run.waitUntilStopped());
  ASSERT_TRUE(run.takeForegroundAsTheShell());
  const std::size_t beforeResume = run.terminalOutput().size();
  run.signal(SIGCONT);
  // Continued, it draws its screen again at once; only then does the shell write over it.
  ASSERT_TRUE(run.waitFor([&run, beforeResume](const VtermScreen&) {
    return run.terminalOutput().find("ready", beforeResume) != std::string::npos;
  }));
  run.writeAsAnotherProgram("\x1b[1;1Hshell$");
  ASSERT_TRUE(run.waitFor(rowIs(1, "shell$")));
  ASSERT_TRUE(run.giveForegroundToTheProgram());
  ASSERT_TRUE(run.waitFor(rowIs(1, "ready"))) << "the whole screen is drawn again";
  EXPECT_TRUE(run.waitForSettings([](const termios& settings) {
    return (settings.c_lflag & (ICANON | ECHO)) == 0;
  })) << "raw again";
  run.type("k");
  ASSERT_TRUE(exitedWith(run.waitExit(), 0));
  EXPECT_EQ(run.screen().rowText(2), "key 6b") << "the key, unechoed, without an Enter";
  expectTerminalGivenBack(run);
}

TEST(Probe, StartedInTheBackgroundItTakesRawModeOnceInTheForeground) {
  PtyOptions options = probe();
  options.arguments.push_back(kLongWaitSeconds);
  options.inBackground = true;
  PtyRun run(options);
  ASSERT_TRUE(run.waitFor(rowIs(1, "ready")));
  EXPECT_TRUE(sameSettings(run.initialSettings(), run.settingsNow())) << "the shell's terminal";
  ASSERT_TRUE(run.giveForegroundToTheProgram());
  run.type("k");
  ASSERT_TRUE(exitedWith(run.waitExit(), 0));
  EXPECT_EQ(run.screen().rowText(2), "key 6b");
  expectTerminalGivenBack(run);
}

TEST(Probe, AResizeRedrawsTheWholeScreen) {
  PtyOptions options = probe();
  options.arguments.push_back(kLongWaitSeconds);
  PtyRun run(options);
  ASSERT_TRUE(run.waitFor(rowIs(1, "ready")));
  run.writeAsAnotherProgram("\x1b[1;1Hnoise");
  ASSERT_TRUE(run.waitFor(rowIs(1, "noise")));
  run.resizeTerminal(30, 100);  // larger: the screen stands at the top left
  // The probe sleeps in one long wait: only the resize's signal can end it this soon.
  ASSERT_TRUE(run.waitFor(rowIs(1, "ready"), Milliseconds{2500}))
      << "unchanged cells are drawn again too, at once";
  run.type("r");
  ASSERT_TRUE(exitedWith(run.waitExit(), 0));
  EXPECT_EQ(run.screen().rowText(2), "key 72");
}

TEST(Probe, ABeepIsOneBellAfterTheScreenIsShown) {
  PtyRun run(probe("beep"));
  ASSERT_TRUE(exitedWith(run.waitExit(), 0));
  const std::string& out = run.terminalOutput();
  const std::size_t bell = out.find('\a');
  ASSERT_NE(bell, std::string::npos);
  EXPECT_EQ(out.find('\a', bell + 1), std::string::npos) << "one bell";
  EXPECT_LT(out.find("ready"), bell) << "the screen stands before the bell sounds";
}

TEST(Probe, OnTheLinuxConsoleABeepIsAToneCutOffAtTheEnd) {
  PtyOptions options = probe("beep");
  options.environment = {"TERM=linux"};
  PtyRun run(options);
  ASSERT_TRUE(exitedWith(run.waitExit(), 0));
  const std::string& out = run.terminalOutput();
  const std::size_t tone = out.find("\x1b[10;800]\x1b[11;220]\a");
  ASSERT_NE(tone, std::string::npos);
  EXPECT_NE(out.find("\x1b[10;0]\a\x1b[10]\x1b[11]", tone), std::string::npos);
}

// Not drawn, the terminal is not opened: the key typed ahead is not read.
TEST(Probe, WithoutATerminalOnStandardOutputTheFinalScreenIsText) {
  PtyOptions options = probe();
  options.captureStandardOutput = true;
  options.typedAhead = "z";
  PtyRun run(options);
  ASSERT_TRUE(exitedWith(run.waitExit(), 0));
  EXPECT_EQ(run.standardOutput(), "ready\ndone\n");
  EXPECT_EQ(run.terminalOutput().find('\x1b'), std::string::npos) << "nothing drawn";
  expectTerminalGivenBack(run);
}

TEST(Probe, ADumbTerminalGetsTheFinalScreenAsText) {
  PtyOptions options = probe();
  options.environment = {"TERM=dumb"};
  options.typedAhead = "z";
  PtyRun run(options);
  ASSERT_TRUE(exitedWith(run.waitExit(), 0));
  EXPECT_EQ(run.terminalOutput().find('\x1b'), std::string::npos) << "nothing drawn";
  EXPECT_NE(run.terminalOutput().find("ready\r\ndone\r\n"), std::string::npos);
}

}  // namespace
}  // namespace ridizudi::testing
