// The new file that a file opened for writing goes to, beside the real name, until the close
// renames it over the real one. Its name is the real leaf's, hidden, with this process's id and a
// count: ".RIDIZUDI.LOC.<pid>.<n>.new". It never outlives its run for long: an ending signal
// removes it, and the next create beside the same name removes any that a killed run left.
#pragma once

#include <sys/types.h>

#include <string>

namespace ridizudi {

struct FileSystem;

// The directory a path names a file in ("." for a bare name), and the file's own name.
std::string directoryOf(const std::string& path);
std::string leafOf(const std::string& path);

// Removes those left beside `leaf` in `directoryFd` by processes that are gone and that no run
// holds locked (the lock tells of runs that the process id cannot), keeping one it may not open,
// and any whose last change is more than a day old; only regular files of the running user are
// ever removed, since no other name can be one of its runs' new files. Then creates a new file
// in the same directory under a name no one holds, locked until it is placed or removed, and
// returns its descriptor, with its name in `newLeaf`; raises 67, 70 or 72 when it cannot. The
// name is known to the signal path before the file exists, so no moment has a new file it cannot
// remove. It is made with `mode`, and keeps all of it whatever the umask when `keepMode` is set.
int createNewFile(FileSystem& fs, int directoryFd, const std::string& leaf, std::string& newLeaf,
                  mode_t mode, bool keepMode);
// The new file has taken the real name: nothing is left to remove.
void newFilePlaced(std::string& newLeaf);
// The new file is given up: removed now.
void removeNewFile(FileSystem& fs, int directoryFd, std::string& newLeaf);

// Async-signal-safe, for the ending signals: removes every new file of this process that has not
// taken its real name, by its name in the directory it was made in (held open for it).
void removePendingNewFilesNow();

}  // namespace ridizudi
