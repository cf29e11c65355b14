// The end sequence of a run: the console's part, then the files.
#pragma once

namespace ridizudi {

class Console;
struct FileTable;

// finish, then every open file closed, most recent first. A close that fails raises; that file
// counts as closed, so calling again completes the rest.
void endSequence(Console& console, FileTable& files);

}  // namespace ridizudi
