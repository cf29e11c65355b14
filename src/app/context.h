// What every step of the run works on, and the run's two files.
#pragma once

#include <string_view>

#include "app/datafile.h"
#include "app/runstate.h"
#include "console/console.h"
#include "console/errortrap.h"
#include "files/seqfile.h"

namespace ridizudi {

constexpr int kPointerFile = 2;
constexpr std::string_view kPointerFileName = "RIDIZUDI.LOC";

struct StepContext {
  Console& console;
  FileTable& files;
  ErrorTrap& trap;
  RunState& state;
  std::string lineFeed;  // put before every top and bottom line
};

// The header reader's share of a step context.
inline HeaderReader headerReaderOf(StepContext& ctx) {
  return {ctx.files, ctx.trap, ctx.state, ctx.lineFeed, {}, {}};
}

}  // namespace ridizudi
