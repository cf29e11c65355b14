#include "app/notice.h"

#include "app/locations.h"

namespace ridizudi {

namespace {

constexpr std::string_view kStar = "*";
constexpr std::string_view kTopEdgeItem = "* ";
constexpr int kSecondsPerMinute = 60;
constexpr int kLastSecond = 59;

// The seconds of the clock's time text; the screen is shown before each read.
Single readSeconds(Console& console) {
  present(console);
  return parseNumber(rightText(timeText(console), 2));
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
  enterStep(ctx.trap, kPollBeforeWait);
  std::string key = poll(console);
  enterStep(ctx.trap, kSetWaitSeconds);
  const Single wait = toSingle(kNoticeSeconds);
  enterStep(ctx.trap, kTestKeyBeforeWait);
  if (!key.empty()) return;
  enterStep(ctx.trap, kReadStartSecond);
  const Single start = readSeconds(console);
  const double startedAt = console.clock.monotonicSeconds();
  enterStep(ctx.trap, kComputeEndSecond);
  Single end = start + wait;
  enterStep(ctx.trap, kWrapEndSecond);
  if (end > toSingle(kLastSecond)) end = end + toSingle(-kSecondsPerMinute);
  for (;;) {
    enterStep(ctx.trap, kReadSecond);
    const Single second = readSeconds(console);
    enterStep(ctx.trap, kTestEndSecond);
    if (second == end) return;
    enterStep(ctx.trap, kTestPassedEndSecond);
    // Passing the end second counts only when it did not wrap past the minute.
    if (end < second && end > wait) return;
    if (console.clock.monotonicSeconds() - startedAt >= kNoticeCapSeconds) return;
    enterStep(ctx.trap, kPollDuringWait);
    key = poll(console);
    if (!key.empty()) return;
    enterStep(ctx.trap, kThrottleWait);
    console.clock.sleepSeconds(kPollPauseSeconds);
  }
}

}  // namespace ridizudi
