// The finding screen and the display screen: status bar, top and bottom lines, the end.
#pragma once

#include <string_view>

#include "app/context.h"

namespace ridizudi {

constexpr std::string_view kFindingMessage = "<<< Finding today's Muse(s)  >>>";
// The program's own title, part of its screen: it stays as it is when the package's version moves.
constexpr std::string_view kStatusTitle = "RIDIZUDI  V1.2";
constexpr int kFindingPointerColumn = 70;
constexpr int kStatusDateColumn = 3;
constexpr int kStatusTitleColumn = 33;
constexpr int kStatusPointerColumn = 55;
constexpr int kStatusTimeColumn = 71;
constexpr int kFirstTextRow = 3;  // the top lines start below this row
constexpr int kParkRow = 23;      // where the cursor waits at the normal end
constexpr int kPointerEraserWidth = 8;

// "(", the number as printNumber prints it, ")"; no line end.
void printPointerForm(TextScreen& screen, Single value);

// The message and the raw pointer; shown at once, since reading a long data file may follow.
void showFindingScreen(StepContext& ctx);
// The status bar (date, title, pointer, time) and TopLines[0..2].
void drawDisplayHead(StepContext& ctx);
// Two empty rows between muses.
void printMuseSeparator(StepContext& ctx);
// An empty row, then BottomLines[0..2].
void drawDisplayFoot(StepContext& ctx);
// The saved pointer into the status bar; the cursor parked, hidden, at row 23.
void refreshStatusPointer(StepContext& ctx);
// The beep, then a pause at least as long, so that the end does not cut it short.
void beepAndPause(StepContext& ctx);

}  // namespace ridizudi
