// The notice screen and its wait of five clock seconds or a key.
#include "app/notice.h"

#include <gtest/gtest.h>

#include <set>

#include "app/handlers.h"
#include "app_fixture.h"

namespace ridizudi::testing {
namespace {

// A console and the context the notice steps run in.
struct NoticeBench : StepBench {
  void startAt(int second) { fake.clock.start.second = second; }
  int secondsShown() { return std::stoi(timeText(fake.console).substr(6, 2)); }
  // The clock jumps over `second`: no read of the time ever shows it.
  void skipSecond(int second) {
    fake.clock.onSleep = [this, second](double) {
      if (secondsShown() == second) fake.clock.elapsed += 1.0;
    };
  }
  void wait() { waitSecondsOrKey(ctx); }
  double elapsed() const { return fake.clock.elapsed; }
  // The wait ended at `when` seconds of the clock, give or take the pause between polls.
  void expectEndedAt(double when) const {
    EXPECT_GE(elapsed(), when - 1e-9);
    EXPECT_LE(elapsed(), when + kPollPauseSeconds + 1e-9);
  }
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
    int skipped;  // a second no read shows, or -1
    int endSecond;
    double endedAt;
  };
  const Case cases[] = {
      {10, -1, 15, 4.5}, {10, 15, 16, 5.5},             // passing 15 ends it too
      {0, -1, 5, 4.5},   {0, 5, 6, kNoticeCapSeconds},  // 5 is not above the wait: exactly 5
      {1, -1, 6, 4.5},   {1, 6, 7, 5.5},                // 6 is above it
      {54, -1, 59, 4.5}, {54, 59, 0, kNoticeCapSeconds},
      {55, -1, 0, 4.5},  {55, 0, 1, kNoticeCapSeconds},  // wrapped to 0
      {57, -1, 2, 4.5},  {57, 2, 3, kNoticeCapSeconds},
      {59, -1, 4, 4.5},  {59, 4, 5, kNoticeCapSeconds},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "start " << c.start << ", skipped " << c.skipped);
    NoticeBench bench;
    bench.startAt(c.start);
    if (c.skipped >= 0) bench.skipSecond(c.skipped);
    bench.wait();
    EXPECT_EQ(bench.secondsShown(), c.endSecond);
    bench.expectEndedAt(c.endedAt);
  }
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

TEST(NoticeWait, KeyOrBreakDuringTheWaitEndsIt) {
  for (bool asBreak : {false, true}) {
    NoticeBench bench;
    bench.fake.clock.onSleep = [&bench, asBreak](double elapsed) {
      if (elapsed < 2.0 || bench.fake.clock.elapsed > 2.5) return;
      if (asBreak) {
        bench.fake.keyboard.breakPending = true;
      } else if (bench.fake.keyboard.keys.empty()) {
        bench.fake.keyboard.type("q");
      }
    };
    bench.wait();
    SCOPED_TRACE(asBreak);
    bench.expectEndedAt(2.0);
    EXPECT_TRUE(bench.fake.keyboard.keys.empty());
    EXPECT_FALSE(bench.fake.keyboard.breakPending);
  }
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
