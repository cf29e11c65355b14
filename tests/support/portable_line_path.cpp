// Linked into a test or bench program, this choice stands in place of the file layer's own, so
// that the program passes lines on the portable path whatever the processor has.
#include "files/linebytes.h"

namespace ridizudi {

LinePath linePath() {
  return LinePath::Portable;
}

}  // namespace ridizudi
