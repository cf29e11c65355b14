// The choice of path alone in its file: a test build links one that always gives the portable path
// in its place, and the installed programs have no other way to choose.
#include "files/linebytes.h"

namespace ridizudi {

LinePath linePath() {
  static const LinePath path = hasLinePath(LinePath::Avx2) ? LinePath::Avx2 : LinePath::Portable;
  return path;
}

}  // namespace ridizudi
