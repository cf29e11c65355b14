#include "app/notice.h"

#include <algorithm>

#include "app/locations.h"

namespace ridizudi {

namespace {

constexpr std::string_view kStar = "*";
constexpr std::string_view kTopEdgeItem = "* ";
constexpr int kSecondsPerMinute = 60;
constexpr int kLastSecond = 59;

// One read of the clock: the seconds of its time text, and when on the monotonic clock they next
// change. The screen is shown before each read.
struct SecondsRead {
  Single seconds;
  double nextChangeAt;
};

SecondsRead readSeconds(Console& console) {
  present(console);
  const LocalTime time = console.clock.now();
  const double nextChangeAt = console.clock.monotonicSeconds() + secondsToNextTimeTextSecond(time);
  return {parseNumber(rightText(timeTextOf(time), 2)), nextChangeAt};
}

void drawFrame(StepContext& ctx) {
  TextScreen& screen = ctx.console.screen;
  enterStep(ctx.trap, kPlaceTopEdge);
  screen.locate(kFrameTop, kFrameLeft);
  enterStep(ctx.trap, kDrawTopEdge);
  for (int column = kFrameLeft; column <= kFrameRight - 2; column += 2) {
    screen.printString(kTopEdgeItem);
  }
  enterStep(ctx.trap, kDrawRightEdge);
  for (int row = kFrameTop; row <= kFrameBottom; ++row) {
    screen.locate(row, kFrameRight);
    screen.printString(kStar);
  }
  // The bottom edge runs right to left, so the frame grows clockwise.
  enterStep(ctx.trap, kDrawBottomEdge);
  for (int column = kFrameRight; column >= kFrameLeft + 2; column -= 2) {
    screen.locate(kFrameBottom, column - 2);
    screen.printString(kStar);
  }
  enterStep(ctx.trap, kDrawLeftEdge);
  for (int row = kFrameBottom; row >= kFrameTop; --row) {
    screen.locate(row, kFrameLeft);
    screen.printString(kStar);
  }
}

}  // namespace

void showNotice(StepContext& ctx) {
  TextScreen& screen = ctx.console.screen;
  enterStep(ctx.trap, kDrawBanner);
  screen.clear();
  screen.locate(kBannerRow, kBannerColumn, 0);
  screen.printString(kBanner);
  drawFrame(ctx);
  enterStep(ctx.trap, kPrintNoticeLines);
  for (const NoticeLine& line : kNoticeLines) {
    screen.locate(line.row, line.column);
    screen.printString(line.text);
    screen.lineEnd();
  }
  enterStep(ctx.trap, kWaitOnNotice);
  waitSecondsOrKey(ctx);
}

void waitSecondsOrKey(StepContext& ctx) {
  Console& console = ctx.console;
  // When only the final screen is written out as text, nobody sees the notice: no wait, and no
  // key taken from whatever program reads the terminal next.
  if (!console.drawn) return;
  enterStep(ctx.trap, kPollBeforeWait);
  std::string key = poll(console);
  enterStep(ctx.trap, kSetWaitSeconds);
  const Single wait = toSingle(kNoticeSeconds);
  enterStep(ctx.trap, kTestKeyBeforeWait);
  if (!key.empty()) return;
  enterStep(ctx.trap, kReadStartSecond);
  const Single start = readSeconds(console).seconds;
  const double capAt = console.clock.monotonicSeconds() + kNoticeCapSeconds;
  enterStep(ctx.trap, kComputeEndSecond);
  Single end = start + wait;
  enterStep(ctx.trap, kWrapEndSecond);
  if (end > toSingle(kLastSecond)) end = end + toSingle(-kSecondsPerMinute);
  for (;;) {
    enterStep(ctx.trap, kReadSecond);
    const SecondsRead read = readSeconds(console);
    enterStep(ctx.trap, kTestEndSecond);
    if (read.seconds == end) return;
    enterStep(ctx.trap, kTestPassedEndSecond);
    // Passing the end second counts only when it did not wrap past the minute.
    if (end < read.seconds && end > wait) return;
    if (console.clock.monotonicSeconds() >= capAt) return;
    enterStep(ctx.trap, kPollDuringWait);
    key = poll(console);
    if (!key.empty()) return;
    // In place of a pause between polls, one blocking wait: nothing can end the wait before a key,
    // the next change of the seconds or the cap.
    enterStep(ctx.trap, kThrottleWait);
    waitForKeyUntil(console, std::min(read.nextChangeAt, capAt));
  }
}

}  // namespace ridizudi
