// The table of open files: opening, closing and deleting them.
#include "files/seqfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "console/runerror.h"
#include "files/filesystem.h"
#include "files/linkedfile.h"
#include "files/newfile.h"
#include "files/openfile.h"

namespace ridizudi {

using namespace filetable;

namespace {

constexpr int kFirstFileNumber = 1;
constexpr int kLastFileNumber = 127;
// The pointer is data: read and write for all, less the umask, or what a replaced file of the
// user's had of them; never an execute, set-id or sticky bit.
constexpr mode_t kNewFileMode = 0666;

// None when the directory cannot be looked at.
std::optional<EntryName> entryNameOf(FileSystem& fs, const PlacedName& place) {
  struct stat st {};
  if (fs.fstat(place.directory.fd(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  return EntryName{idOf(st), place.leaf};
}

}  // namespace

FileTable::FileTable(std::string directory, FileSystem& fileSystem)
    : directory(std::move(directory)), fs(fileSystem) {}
FileTable::~FileTable() = default;

// ENXIO, ENODEV, ENOMEDIUM and EAGAIN say the device is absent or not answering now rather than
// broken, so they count as "not ready"; a file-size limit counts as no room.
int storageErrorCode(int osError) {
  switch (osError) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return code::kDiskFull;
    case EROFS:
      return code::kDiskWriteProtect;
    case ENXIO:
    case ENODEV:
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
    case EAGAIN:
      return code::kDiskNotReady;
    default:
      return code::kDiskMediaError;
  }
}

namespace filetable {

[[noreturn]] void raiseStorageError() {
  raiseError(storageErrorCode(errno));
}

void dropFile(FileTable& files, int number) {
  std::erase_if(files.open, [number](const auto& entry) { return entry->number == number; });
}

}  // namespace filetable

namespace {

std::string resolve(const FileTable& files, std::string_view name) {
  if (files.directory.empty()) return std::string(name);
  return files.directory + "/" + std::string(name);
}

// Only a regular file (after following links) is a file the program reads or replaces: a FIFO, a
// device or a socket could hold the open up, act on being opened, or never end, and neither the
// break nor the user could stop it. Such a name is looked at before the open, so it is never
// opened, and the open never waits, so one put in the file's place meanwhile is refused after it.
bool isRegularFile(const struct stat& st) {
  return S_ISREG(st.st_mode);
}

std::unique_ptr<SeqFile> openForReading(FileTable& files, std::string path) {
  auto f = std::make_unique<SeqFile>(files.fs);
  f->mode = FileMode::Input;
  f->path = std::move(path);
  struct stat st {};
  if (files.fs.stat(f->path.c_str(), &st) != 0 || !isRegularFile(st)) {
    raiseError(code::kFileNotFound);
  }
  // On a regular file the flag changes nothing: reads of it never wait anyway.
  f->fd = files.fs.open(f->path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
  if (f->fd < 0) raiseError(code::kFileNotFound);
  if (files.fs.fstat(f->fd, &st) != 0 || !isRegularFile(st)) raiseError(code::kFileNotFound);
  f->file = idOf(st);
  // Only bytes read are ever looked at, so the chunk is not filled first.
  f->chunk = std::make_unique_for_overwrite<char[]>(kChunkSize);
  return f;
}

// What the name leads to, links followed: a FIFO, device or directory there cannot be replaced
// (67), and a file open for reading cannot be replaced or deleted (55). Looked at on a descriptor
// that opens nothing for reading or writing; none when nothing is there.
std::optional<struct stat> whatItLeadsTo(FileSystem& fs, const PlacedName& place) {
  const int fd = fs.openAt(place.directory.fd(), place.leaf.c_str(), O_PATH | O_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  const bool seen = fs.fstat(fd, &st) == 0;
  fs.close(fd);
  if (!seen) return std::nullopt;
  return st;
}

bool openForReadingAs(const FileTable& files, const struct stat& st) {
  return std::any_of(files.open.begin(), files.open.end(), [&](const auto& entry) {
    return entry->mode == FileMode::Input && entry->file == idOf(st);
  });
}

bool beingWrittenAs(const FileTable& files, const EntryName& name) {
  return std::any_of(files.open.begin(), files.open.end(), [&](const auto& entry) {
    return entry->mode == FileMode::Output && entry->name == name;
  });
}

// The permissions the new file is made with, and whether it keeps them whatever the umask. Only
// a regular file of the user's with no other name keeps its read and write bits: a link replaced
// is no file of ours, and a hard link may be another user's file planted under the name.
struct NewMode {
  mode_t mode = kNewFileMode;
  bool kept = false;
};

NewMode modeOfWhatIsReplaced(FileSystem& fs, const PlacedName& place) {
  const int fd =
      fs.openAt(place.directory.fd(), place.leaf.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC, 0);
  if (fd < 0) return {};
  struct stat st {};
  const bool ours =
      fs.fstat(fd, &st) == 0 && isRegularFile(st) && st.st_uid == ::geteuid() && st.st_nlink == 1;
  fs.close(fd);
  if (!ours) return {};
  return {st.st_mode & kNewFileMode, true};
}

// The data goes to a new file that replaces the old one only when it is complete, so a crash or a
// full disk never leaves a half-written pointer file; the old file stays until then. The name is
// placed once, on a directory held open, and every step after uses that descriptor.
std::unique_ptr<SeqFile> openForWriting(FileTable& files, const std::string& name) {
  std::optional<PlacedName> place = placeToWrite(files.fs, name);
  if (!place) raiseError(code::kTooManyFiles);
  auto entry = entryNameOf(files.fs, *place);
  if (!entry) raiseError(code::kTooManyFiles);
  // The same file open under another number is found first, before anything that stops a new file.
  if (beingWrittenAs(files, *entry)) raiseError(code::kFileAlreadyOpen);
  if (const auto there = whatItLeadsTo(files.fs, *place)) {
    // What is in the way is left as it is: a name that is not a file cannot be created.
    if (!isRegularFile(*there)) raiseError(code::kTooManyFiles);
    if (openForReadingAs(files, *there)) raiseError(code::kFileAlreadyOpen);
  }
  const NewMode mode = modeOfWhatIsReplaced(files.fs, *place);
  auto f = std::make_unique<SeqFile>(files.fs);
  f->mode = FileMode::Output;
  f->path = name;
  f->place = std::move(*place);
  f->name = std::move(*entry);
  f->fd = createNewFile(files.fs, f->place.directory.fd(), f->place.leaf, f->newLeaf, mode.mode,
                        mode.kept);
  return f;
}

}  // namespace

void openFile(FileTable& files, int number, std::string_view name, FileMode mode) {
  if (number < kFirstFileNumber || number > kLastFileNumber) raiseError(code::kBadFileNumber);
  if (findFile(files, number) != nullptr) raiseError(code::kFileAlreadyOpen);
  std::string path = resolve(files, name);
  auto f = mode == FileMode::Output ? openForWriting(files, path)
                                    : openForReading(files, std::move(path));
  f->number = number;
  files.open.push_back(std::move(f));
}

// Deliberately beyond the DOS text rules: a data file written on Linux, with LF ends or in UTF-8,
// is read as its writer saved it, through its transformation into PC text; a PC file as before.
void openDataFile(FileTable& files, int number, std::string_view name) {
  openFile(files, number, name, FileMode::Input);
  // Decided at the first fetch, which reads nothing more than a PC file's does.
  SeqFile* f = findFile(files, number);
  f->formToDecide = true;
  f->runPage = &files.codePage;
}

bool isFileOf(FileTable& files, int number, int fd) {
  struct stat st {};
  return files.fs.fstat(fd, &st) == 0 && inputFile(files, number).file == idOf(st);
}

void closeFile(FileTable& files, int number) {
  auto it = std::find_if(files.open.begin(), files.open.end(),
                         [number](const auto& entry) { return entry->number == number; });
  if (it == files.open.end()) return;
  // Out of the table first: the number is free even when the last record cannot be stored.
  std::unique_ptr<SeqFile> f = std::move(*it);
  files.open.erase(it);
  if (f->mode == FileMode::Output) finishOutput(*f);
}

// A close that fails raises with the files opened before it still open, for a later call.
void closeAll(FileTable& files) {
  while (!files.open.empty()) closeFile(files, files.open.back()->number);
}

void deleteFile(FileTable& files, std::string_view name) {
  const std::optional<PlacedName> place = placeToWrite(files.fs, resolve(files, name));
  if (!place) raiseError(code::kFileNotFound);
  // A file open for writing exists under its name from the open on, though its data comes later.
  const auto entry = entryNameOf(files.fs, *place);
  if (entry && beingWrittenAs(files, *entry)) raiseError(code::kFileAlreadyOpen);
  const auto there = whatItLeadsTo(files.fs, *place);
  if (!there || S_ISDIR(there->st_mode)) raiseError(code::kFileNotFound);
  if (openForReadingAs(files, *there)) raiseError(code::kFileAlreadyOpen);
  if (files.fs.unlinkAt(place->directory.fd(), place->leaf.c_str()) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) raiseError(code::kFileNotFound);
    raiseStorageError();
  }
}

}  // namespace ridizudi
