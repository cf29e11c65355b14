#include "app/errorline.h"

namespace ridizudi {

void showErrorLine(StepContext& ctx) {
  TextScreen& screen = ctx.console.screen;
  screen.locate(kErrorRow, 1);
  screen.printString("ERROR #");
  screen.printNumber(lastCode(ctx.trap));
  screen.printString(": ");
  screen.printNumber(lastLocation(ctx.trap));
  screen.printString(" occurred!  ");
  screen.printString(ctx.state.ErrorContext);
}

}  // namespace ridizudi
