// The program's four error handlers, as the trap names them.
#pragma once

#include "console/errortrap.h"

namespace ridizudi {

constexpr HandlerId kGeneralHandler = 1;              // error line, then the end
constexpr HandlerId kDataFileMissingHandler = 2;      // error line naming the data file, the end
constexpr HandlerId kNoPointerFileHandler = 3;        // silently creates the pointer file
constexpr HandlerId kMissingInitialCaretHandler = 4;  // error line, the end without resuming

}  // namespace ridizudi
