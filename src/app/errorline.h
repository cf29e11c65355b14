// The one line on which every reported failure appears.
#pragma once

#include "app/context.h"

namespace ridizudi {

constexpr int kErrorRow = 24;

// At row 24, column 1: "ERROR #", the last code, ": ", the last location, " occurred!  " and
// the context text; six items and no line end.
void showErrorLine(StepContext& ctx);

}  // namespace ridizudi
