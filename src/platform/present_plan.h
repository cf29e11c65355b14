// What a present writes to the drawn terminal, as a pure function of what the session found:
// the session only reads its marks, carries the plan out and writes its bytes.
#pragma once

#include <string>

#include "platform/renderer.h"
#include "platform/terminal_size.h"

namespace ridizudi {

// What a present finds when it looks.
struct PresentMarks {
  bool claimed = false;  // raw mode taken again: the shell had the terminal in between
  bool resumed = false;  // continued after a stop
  bool resized = false;  // the terminal's size changed
  bool changed = false;  // the screen changed since the last present
  bool ending = false;   // the last present of the run
};

// The bytes of a present, the renderer taken to the state they leave. After a claim or a resume
// the enter bytes again and everything repainted at `size`; after a resize everything repainted
// at `size`; otherwise the changes alone, and nothing when nothing changed. At the end the
// closing bytes follow, which also write the rows a small terminal could not show.
std::string planPresent(Renderer& renderer, const Frame& frame, const PresentMarks& marks,
                        TerminalSize size);

}  // namespace ridizudi
