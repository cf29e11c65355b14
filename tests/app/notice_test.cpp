// The notice screen and its wait of five clock seconds or a key.
#include "app/notice.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "app/errorline.h"
#include "app/handlers.h"
#include "app/screens.h"
#include "app_fixture.h"
#include "text/codepage.h"

namespace ridizudi::testing {
namespace {

// A console and the context the notice steps run in.
struct NoticeBench : StepBench {
  void startAt(int second, int hundredths = 0) {
    fake.clock.start.second = second;
    fake.clock.start.hundredths = hundredths;
  }
  int secondsShown() { return std::stoi(timeText(fake.console).substr(6, 2)); }
  // The clock jumps over `second`: no read of the time ever shows it.
  void skipSecond(int second) {
    fake.clock.onSleep = [this, second](double) {
      if (secondsShown() == second) fake.clock.elapsed += 1.0;
    };
  }
  void wait() { waitSecondsOrKey(ctx); }
  double elapsed() const { return fake.clock.elapsed; }
  // The wait ended at `when` seconds of the clock: it sleeps exactly until what ends it.
  void expectEndedAt(double when) const { EXPECT_NEAR(elapsed(), when, 1e-9); }
  const std::vector<double>& waits() const { return fake.keyboard.waitsStartedAt; }
};

TEST(NoticeScreen, DrawsBannerFrameAndTextsThenWaits) {
  NoticeBench bench;
  bench.fake.keyboard.type("k");
  showNotice(bench.ctx);
  EXPECT_EQ(screenText(bench.fake.console.screen), kNoticeScreen);
  EXPECT_FALSE(bench.fake.console.screen.cursorVisible());
  EXPECT_EQ(attributeText(bench.fake.console.screen, 3), std::string(kColumns, '.'));
  EXPECT_TRUE(bench.fake.keyboard.keys.empty());  // the wait took the key
}

// The program's own texts and the notice's frame are drawn before the data file tells the run's
// code page, and stay on the screen after: each of their codes shows one glyph in every page.
TEST(NoticeScreen, TheProgramsTextsLookTheSameInEveryCodePage) {
  NoticeBench bench;
  bench.fake.keyboard.type("k");
  showNotice(bench.ctx);
  std::set<std::uint8_t> codes;
  for (const Cell& cell : bench.fake.console.screen.cells()) codes.insert(cell.code);
  std::vector<std::string_view> texts = {
      kBanner,           kFindingMessage,     kStatusTitle, kDataFileMissingText,
      kMissingCaretText, kNoClosingCaretText, kNoLineNumber};
  for (const NoticeLine& line : kNoticeLines) texts.push_back(line.text);
  for (int code = 0; code < 256; ++code) texts.push_back(errorMessage(code));
  for (std::string_view text : texts) {
    for (char c : text) codes.insert(static_cast<std::uint8_t>(c));
  }
  for (std::uint8_t code : codes) {
    for (CodePage page : kCodePages) {
      EXPECT_EQ(glyphOf(page, code), glyphOf(CodePage::k437, code))
          << "code " << int(code) << " in " << pageNumber(page);
    }
  }
}

TEST(NoticeScreen, TextsFitTheirPlaces) {
  EXPECT_EQ(kBanner.size(), 38u);  // columns 22 to 59
  for (const NoticeLine& line : kNoticeLines) {
    const int lastColumn = line.column + static_cast<int>(line.text.size()) - 1;
    if (line.row <= kFrameBottom) {
      EXPECT_GT(line.column, kFrameLeft) << line.text;
      EXPECT_LT(lastColumn, kFrameRight - 1) << "leaves a blank before the frame: " << line.text;
    } else {
      EXPECT_LE(lastColumn, kFrameRight) << line.text;
    }
  }
}

TEST(NoticeWait, EndsWhenTheSecondsReadStartPlusFive) {
  NoticeBench bench;  // 09:05:30.00: the seconds read 35 from 34.50 on
  bench.wait();
  bench.expectEndedAt(4.5);
  EXPECT_EQ(bench.secondsShown(), 35);
}

TEST(NoticeWait, EndSecondPassedWithoutWrapEndsOnTheNextRead) {
  NoticeBench bench;
  bench.startAt(10);
  bench.skipSecond(15);
  bench.wait();
  EXPECT_EQ(bench.secondsShown(), 16);
  bench.expectEndedAt(5.5);
}

TEST(NoticeWait, WrappedEndSecondIsMetExactly) {
  NoticeBench bench;
  bench.startAt(57);  // the end second is 2 of the next minute
  bench.wait();
  EXPECT_EQ(bench.secondsShown(), 2);
  bench.expectEndedAt(4.5);
}

TEST(NoticeWait, MissedWrappedEndSecondStopsAfterSixSeconds) {
  for (int start : {57, 0}) {  // from 0 the end second 5 must also be met exactly
    NoticeBench bench;
    bench.startAt(start);
    bench.skipSecond((start + kNoticeSeconds) % 60);
    bench.wait();
    SCOPED_TRACE(start);
    bench.expectEndedAt(kNoticeCapSeconds);
  }
}

TEST(NoticeWait, SecondRulesFromEveryKindOfStart) {
  struct Case {
    int start;
    int hundredths;
    int skipped;  // a second no read shows, or -1
    int endSecond;
    double endedAt;
  };
  const Case cases[] = {
      {10, 0, -1, 15, 4.5},
      {10, 0, 15, 16, 5.5},  // passing 15 ends it too
      {0, 0, -1, 5, 4.5},
      {0, 0, 5, 6, kNoticeCapSeconds},  // 5 is not above the wait: exactly 5
      {1, 0, -1, 6, 4.5},
      {1, 0, 6, 7, 5.5},  // 6 is above it
      {54, 0, -1, 59, 4.5},
      {54, 0, 59, 0, kNoticeCapSeconds},
      {55, 0, -1, 0, 4.5},
      {55, 0, 0, 1, kNoticeCapSeconds},  // wrapped to 0
      {57, 0, -1, 2, 4.5},
      {57, 0, 2, 3, kNoticeCapSeconds},
      {59, 0, -1, 4, 4.5},
      {59, 0, 4, 5, kNoticeCapSeconds},
      // Started past the half second, the clock already reads the next one.
      {56, 60, -1, 2, 4.9},
      {56, 60, 2, 3, kNoticeCapSeconds},
      {9, 50, -1, 15, 5.0},
      {9, 50, 15, 16, 6.0},
      {20, 49, -1, 25, 4.01},
      {20, 99, -1, 26, 4.51},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "start " << c.start << "." << c.hundredths << ", skipped " << c.skipped);
    NoticeBench bench;
    bench.startAt(c.start, c.hundredths);
    if (c.skipped >= 0) bench.skipSecond(c.skipped);
    bench.wait();
    EXPECT_EQ(bench.secondsShown(), c.endSecond);
    bench.expectEndedAt(c.endedAt);
  }
}

// With no key, one wait per change of the seconds: it never wakes to find nothing new.
TEST(NoticeWait, SleepsFromOneChangeOfTheSecondsToTheNext) {
  struct Case {
    int start;
    int hundredths;
    std::vector<double> waits;
  };
  const Case cases[] = {
      {30, 0, {0, 0.5, 1.5, 2.5, 3.5}},
      {30, 73, {0, 0.77, 1.77, 2.77, 3.77}},
      {57, 0, {0, 0.5, 1.5, 2.5, 3.5}},
      {0, 0, {0, 0.5, 1.5, 2.5, 3.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "start " << c.start << "." << c.hundredths);
    NoticeBench bench;
    bench.startAt(c.start, c.hundredths);
    bench.wait();
    ASSERT_EQ(bench.waits().size(), c.waits.size());
    for (std::size_t i = 0; i < c.waits.size(); ++i)
      EXPECT_NEAR(bench.waits()[i], c.waits[i], 1e-9);
  }
}

// A missed wrapped end second: the last wait ends at the cap, not at the next change.
TEST(NoticeWait, TheCapEndsTheLastSleep) {
  NoticeBench bench;
  bench.startAt(57, 20);  // the end second, 2, is read from 4.30 on
  bench.skipSecond(2);
  bench.wait();
  bench.expectEndedAt(kNoticeCapSeconds);
  ASSERT_FALSE(bench.waits().empty());
  EXPECT_NEAR(bench.waits().back(), 5.3, 1e-9);
}

TEST(NoticeWait, KeyTypedBeforeStartEndsItAtOnceAndIsTaken) {
  for (KeyPress key : {KeyPress{'a', 0}, KeyPress{0, 59}, KeyPress{13, 0}}) {
    NoticeBench bench;
    bench.fake.keyboard.press(key);
    bench.fake.keyboard.type("b");
    bench.wait();
    EXPECT_EQ(bench.elapsed(), 0);
    EXPECT_EQ(bench.fake.clock.nowCalls, 0);
    ASSERT_EQ(bench.fake.keyboard.keys.size(), 1u);  // only the first key is taken
    EXPECT_EQ(bench.fake.keyboard.keys.front().character, 'b');
  }
}

TEST(NoticeWait, KeyOrBreakDuringTheWaitEndsItThen) {
  for (bool asBreak : {false, true}) {
    NoticeBench bench;
    bench.fake.clock.at(2.2, [&bench, asBreak] {
      if (asBreak) {
        bench.fake.keyboard.breakPending = true;
      } else {
        bench.fake.keyboard.type("q");
      }
    });
    bench.wait();
    SCOPED_TRACE(asBreak);
    bench.expectEndedAt(2.2);
    EXPECT_TRUE(bench.fake.keyboard.keys.empty());
    EXPECT_FALSE(bench.fake.keyboard.breakPending);
  }
}

TEST(NoticeWait, NotDrawnItReturnsAtOnceAndTakesNoKey) {
  NoticeBench bench;
  bench.fake.console.drawn = false;
  bench.fake.keyboard.type("k");
  bench.wait();
  EXPECT_EQ(bench.elapsed(), 0);
  EXPECT_EQ(bench.fake.clock.nowCalls, 0);
  EXPECT_TRUE(bench.waits().empty());
  EXPECT_EQ(bench.fake.keyboard.keys.size(), 1u) << "the key is left for the next program";
}

TEST(NoticeScreen, NotDrawnItIsStillDrawnIntoTheModel) {
  NoticeBench bench;
  bench.fake.console.drawn = false;
  showNotice(bench.ctx);
  EXPECT_EQ(screenText(bench.fake.console.screen), kNoticeScreen);
  EXPECT_EQ(bench.elapsed(), 0);
}

TEST(NoticeWait, ScreenIsShownBeforeEveryClockRead) {
  NoticeBench bench;
  std::set<int> readsBeforePresent;
  bench.fake.console.present = [&](const TextScreen&) {
    readsBeforePresent.insert(bench.fake.clock.nowCalls);
  };
  bench.wait();
  ASSERT_GT(bench.fake.clock.nowCalls, 0);
  for (int reads = 0; reads < bench.fake.clock.nowCalls; ++reads) {
    EXPECT_TRUE(readsBeforePresent.count(reads)) << "no present before clock read " << reads + 1;
  }
}

}  // namespace
}  // namespace ridizudi::testing
