/*
 * Turns the marks into bytes in the order written: enter bytes, frame, closing bytes.
 */
#include "platform/present_plan.h"

namespace ridizudi {

std::string planPresent(Renderer& renderer, const Frame& frame, const PresentMarks& marks,
                        TerminalSize size) {
  const bool shellHadIt = marks.claimed || marks.resumed;
  std::string bytes;
  if (shellHadIt) bytes += enterBytes();  // the shell may have set its own modes meanwhile
  // resize forgets the last frame and pen even at an unchanged size, so present repaints
  // everything.
  if (shellHadIt || marks.resized) renderer.resize(size);
  if (shellHadIt || marks.resized || marks.changed || !renderer.lastFrame()) {
    bytes += renderer.present(frame);
  }
  if (marks.ending) bytes += renderer.closing();
  return bytes;
}

}  // namespace ridizudi
