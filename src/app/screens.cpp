/*
 * Draws the finding screen and the display screen. On the display screen the head fills row 1 with
 * the status bar and prints the top lines; separator and foot go on from wherever the cursor
 * stands, and the pointer refresh returns to the bar. Code that sets the bar's colours sets the
 * normal ones again before it returns, or later text would be printed in them.
 */
#include "app/screens.h"

#include <string>

#include "app/locations.h"

namespace ridizudi {

namespace {

constexpr int kBarForeground = 0;
constexpr int kBarBackground = 7;
constexpr int kNormalForeground = 7;
constexpr int kNormalBackground = 0;

// Prints slots 0 to 2 of the ten; the others wait for a muse line such as ^Thd3.
void printHeaderTexts(TextScreen& screen, const std::array<std::string, kHeaderTexts>& texts) {
  // Each text is one item with its own leading line feed: the fit test sees them whole.
  screen.printString(texts[0]);
  screen.printString(texts[1]);
  screen.printString(texts[2]);
  screen.lineEnd();
}

}  // namespace

void printPointerForm(TextScreen& screen, Single value) {
  screen.printString("(");
  screen.printNumber(value);
  screen.printString(")");
}

// Shows RawPointer: a file holding 2.6 gives 2.6 here, though loading rounds Pointer to 3.
void showFindingScreen(StepContext& ctx) {
  TextScreen& screen = ctx.console.screen;
  enterStep(ctx.trap, kShowFindingScreen);
  screen.clear();
  screen.printString(kFindingMessage);
  screen.locate(1, kFindingPointerColumn);
  printPointerForm(screen, ctx.state.RawPointer);
  present(ctx.console);
}

void drawDisplayHead(StepContext& ctx) {
  Console& console = ctx.console;
  TextScreen& screen = console.screen;
  enterStep(ctx.trap, kDrawDisplayHead);
  screen.clear();
  screen.setColors(kBarForeground, kBarBackground);
  // Fills the whole row in the bar's colours, so the gaps between the fields belong to the bar
  // too.
  screen.printString(std::string(kColumns, ' '));
  screen.locate(1, kStatusDateColumn);
  screen.printString(dateText(console));
  screen.locate(1, kStatusTitleColumn);
  screen.printString(kStatusTitle);
  screen.locate(1, kStatusPointerColumn);
  printPointerForm(screen, ctx.state.Pointer);
  screen.locate(1, kStatusTimeColumn);
  screen.printString(timeText(console));
  screen.setColors(kNormalForeground, kNormalBackground);
  screen.locate(kFirstTextRow, 1, 0);
  printHeaderTexts(screen, ctx.state.TopLines);
}

void printMuseSeparator(StepContext& ctx) {
  enterStep(ctx.trap, kSeparateMuses);
  ctx.console.screen.lineEnd();
  ctx.console.screen.lineEnd();
}

void drawDisplayFoot(StepContext& ctx) {
  enterStep(ctx.trap, kPrintBottomLines);
  ctx.console.screen.lineEnd();
  printHeaderTexts(ctx.console.screen, ctx.state.BottomLines);
}

void refreshStatusPointer(StepContext& ctx) {
  TextScreen& screen = ctx.console.screen;
  enterStep(ctx.trap, kRefreshStatusPointer);
  screen.locate(1, kStatusPointerColumn);
  screen.setColors(kBarForeground, kBarBackground);
  // Blanks columns 55 to 62 first, since a shorter number would leave the end of the old one
  // standing.
  screen.printString(std::string(kPointerEraserWidth, ' '));
  screen.locate(1, kStatusPointerColumn);
  printPointerForm(screen, ctx.state.Pointer);
  screen.setColors(kNormalForeground, kNormalBackground);
  screen.locate(kParkRow, 1, 0);
}

void beepAndPause(StepContext& ctx) {
  enterStep(ctx.trap, kBeep);
  // Must come before the test below, which looks at whether a tone is sounding.
  beep(ctx.console);
  // At least the beep's length, so the whole beep is heard before the end silences it; a beep
  // that sounds nothing needs no pause.
  if (ctx.console.toneEndsAt) ctx.console.clock.sleepSeconds(kBeepSeconds);
}

}  // namespace ridizudi
