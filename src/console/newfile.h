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

// Removes those left beside `realPath` by processes that are gone and that no run holds locked
// (the lock tells of runs that the process id cannot), keeping one it may not open, and any whose
// last change is more than a day old, then creates a new file under a name no one
// holds, locked until it is placed or removed, and returns its descriptor; raises 67, 70 or 72
// when it cannot. The name is known to the signal path before the file exists, so no moment has a
// new file it cannot remove.
// It is made with `mode`, and keeps all of it whatever the umask when `keepMode` is set.
int createNewFile(FileSystem& fs, const std::string& realPath, std::string& newPath, mode_t mode,
                  bool keepMode);
// The new file has taken the real name: nothing is left to remove.
void newFilePlaced(std::string& newPath);
// The new file is given up: removed now.
void removeNewFile(FileSystem& fs, std::string& newPath);

// Async-signal-safe, for the ending signals: removes every new file of this process that has not
// taken its real name.
void removePendingNewFilesNow();

}  // namespace ridizudi
