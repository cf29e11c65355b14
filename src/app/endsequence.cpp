#include "app/endsequence.h"

#include "console/console.h"
#include "files/seqfile.h"

namespace ridizudi {

// The new line is on the screen before any file is closed, so a failing close reports below it.
void endSequence(Console& console, FileTable& files) {
  finish(console);
  closeAll(files);
}

}  // namespace ridizudi
