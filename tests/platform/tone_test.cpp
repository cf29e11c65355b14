/*
 * Checks the bytes that start and stop a tone, first as plain strings and then as a
 * TerminalSpeaker writes them into a pipe. The speaker remembers whether a tone was started, so
 * the order of calls decides what silence writes: something once after a tone on the console, then
 * nothing until the next.
 */
#include "platform/tone.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <string>

namespace ridizudi::testing {
namespace {

TEST(ToneBytes, OnTheLinuxConsoleSetPitchAndLengthBeforeTheBell) {
  EXPECT_EQ(toneBytes(kBeepHertz, kBeepSeconds, true), "\x1b[10;800]\x1b[11;220]\a");
  // The pitch goes out in hertz, the length in milliseconds: 0.5 seconds become 500.
  EXPECT_EQ(toneBytes(440, 0.5, true), "\x1b[10;440]\x1b[11;500]\a");
}

// 5 seconds would be 5000 and are cut to 1999; 0 is raised to 1.
TEST(ToneBytes, KeepTheLengthWithinWhatTheConsoleTakes) {
  EXPECT_EQ(toneBytes(800, 5.0, true), "\x1b[10;800]\x1b[11;1999]\a");
  EXPECT_EQ(toneBytes(800, 0.0, true), "\x1b[10;800]\x1b[11;1]\a");
}

TEST(ToneBytes, ElsewhereOneBell) {
  EXPECT_EQ(toneBytes(kBeepHertz, kBeepSeconds, false), "\a");
}

TEST(SilenceBytes, StopTheConsoleToneAndPutItsUsualBellBack) {
  // Pitch 0 has to precede the bell and the resets follow it, or the bell would sound at the usual
  // pitch.
  EXPECT_EQ(silenceBytes(true), "\x1b[10;0]\a\x1b[10]\x1b[11]");
  EXPECT_EQ(silenceBytes(false), "");
}

// A pipe standing in for the terminal: what the speaker writes, read back.
struct Pipe {
  // Without O_NONBLOCK, take would hang on an empty pipe: the write end stays open, so no end of
  // file comes.
  Pipe() { EXPECT_EQ(::pipe2(ends.data(), O_NONBLOCK | O_CLOEXEC), 0); }
  ~Pipe() {
    ::close(ends[0]);
    ::close(ends[1]);
  }
  std::string take() {
    std::string bytes;
    std::array<char, 256> buffer;
    for (ssize_t got; (got = ::read(ends[0], buffer.data(), buffer.size())) > 0;) {
      bytes.append(buffer.data(), static_cast<std::size_t>(got));
    }
    return bytes;
  }
  std::array<int, 2> ends{-1, -1};
};

TEST(TerminalSpeaker, OnTheConsoleSilencesOnlyASoundingTone) {
  // Declared before the speaker, so its descriptors outlive it.
  Pipe terminal;
  TerminalSpeaker speaker(terminal.ends[1], true);
  speaker.silence();
  EXPECT_EQ(terminal.take(), "") << "nothing was sounding";
  speaker.startTone(kBeepHertz, kBeepSeconds);
  EXPECT_EQ(terminal.take(), toneBytes(kBeepHertz, kBeepSeconds, true));
  speaker.silence();
  EXPECT_EQ(terminal.take(), silenceBytes(true));
  speaker.silence();
  EXPECT_EQ(terminal.take(), "");
}

// A tone that has ended by itself is not cut off again: on a terminal that only claims to be the
// console, the cutting bell would ring a second time.
TEST(TerminalSpeaker, OnTheConsoleATonePastItsEndOnlyGetsTheUsualBellBack) {
  Pipe terminal;
  TerminalSpeaker speaker(terminal.ends[1], true);
  // A length of 0 makes the tone count as over at once, without a wait in the test.
  speaker.startTone(kBeepHertz, 0.0);
  terminal.take();
  speaker.silence();
  EXPECT_EQ(terminal.take(), "\x1b[10]\x1b[11]");
  speaker.silence();
  EXPECT_EQ(terminal.take(), "");
}

TEST(TerminalSpeaker, TheBreakPathSilencesTheLiveSpeaker) {
  Pipe terminal;
  TerminalSpeaker speaker(terminal.ends[1], true);
  speaker.startTone(kBeepHertz, kBeepSeconds);
  terminal.take();
  // Takes no speaker: it has to find the live one by itself.
  silenceToneNow();
  EXPECT_EQ(terminal.take(), silenceBytes(true));
}

TEST(TerminalSpeaker, ElsewhereOneBellPerToneAndNothingToSilence) {
  Pipe terminal;
  TerminalSpeaker speaker(terminal.ends[1], false);
  speaker.startTone(kBeepHertz, kBeepSeconds);
  speaker.startTone(kBeepHertz, kBeepSeconds);
  speaker.silence();
  EXPECT_EQ(terminal.take(), "\a\a");
}

}  // namespace
}  // namespace ridizudi::testing
