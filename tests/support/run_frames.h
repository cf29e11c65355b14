// The frames one whole run of the program shows, as the terminal would be asked to show them.
#pragma once

#include <string_view>
#include <vector>

#include "platform/renderer.h"

namespace ridizudi::testing {

// The pointer file of a run that starts at the first muse: "1" and a line end, as a user types it.
constexpr std::string_view kPointerOne = "1\r\n";

// Runs the program once on a fake console with `data` as its data file, `pointer` as its pointer
// file and `typed` typed before the start; returns the model's frame at each present that changed
// it.
std::vector<Frame> framesOfRun(std::string_view data, std::string_view pointer,
                               std::string_view typed);

}  // namespace ridizudi::testing
