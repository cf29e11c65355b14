/*
 * Builds the error line as separate items, which showErrorLine prints one by one and errorLineText
 * joins into one string, so both have the same wording.
 */
#include "app/errorline.h"

namespace ridizudi {

ErrorLineItems errorLineItems(int code, Single location, std::string_view context) {
  // A number prints as its text and one blank (printNumber).
  return {"ERROR #",      formatNumber(code) + " ", ": ", formatNumber(location) + " ",
          " occurred!  ", std::string(context)};
}

std::string errorLineText(int code, Single location, std::string_view context) {
  std::string text;
  for (const std::string& item : errorLineItems(code, location, context)) text += item;
  // With an empty context the joined text ends in blanks; the cut then falls right after
  // "occurred!".
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

void showErrorLine(StepContext& ctx) {
  TextScreen& screen = ctx.console.screen;
  screen.locate(kErrorRow, 1);
  for (const std::string& item :
       errorLineItems(lastCode(ctx.trap), lastLocation(ctx.trap), ctx.state.ErrorContext)) {
    screen.printString(item);
  }
}

}  // namespace ridizudi
