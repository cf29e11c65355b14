// The error code a call raises, for tests of the primitives' failures.
#pragma once

#include "console/runerror.h"

namespace ridizudi::testing {

// The code the call raises, or 0 when it returns normally.
template <typename Call>
int raisedCode(Call&& call) {
  try {
    call();
  } catch (const RunError& error) {
    return error.code;
  }
  return 0;
}

}  // namespace ridizudi::testing
