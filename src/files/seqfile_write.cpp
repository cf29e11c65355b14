// Writing a file of the table: whole 128-byte records into the new file beside the real one, which
// takes the real name at the close.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <utility>

#include "console/runerror.h"
#include "console/values.h"
#include "files/filesystem.h"
#include "files/newfile.h"
#include "files/openfile.h"
#include "files/seqfile.h"
#include "text/rulebytes.h"

namespace ridizudi {

using namespace filetable;

namespace {

void storeBytes(FileSystem& fs, int fd, const char* bytes, std::size_t count) {
  while (count > 0) {
    ssize_t n = fs.write(fd, bytes, count);
    if (n < 0) {
      if (errno == EINTR) continue;
      raiseStorageError();
    }
    if (n == 0) raiseError(code::kDiskFull);
    bytes += n;
    count -= static_cast<std::size_t>(n);
  }
}

void storeRecord(SeqFile& f) {
  storeBytes(f.fs, f.fd, f.buffer.data(), f.buffer.size());
}

// The buffer is not cleared after a record is stored.
void writeByte(SeqFile& f, char byte) {
  if (f.fill == kRecordSize) {
    storeRecord(f);
    f.fill = 0;
  }
  f.buffer[f.fill++] = byte;
}

void syncDirectory(FileSystem& fs, int directoryFd) {
  int fd = fs.openAt(directoryFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return;  // a directory that cannot be opened cannot be synced either
  int result = fs.fsync(fd);
  int error = errno;
  fs.close(fd);
  // Some file systems cannot sync a directory at all; that is no fault of the data.
  if (result != 0 && error != EINVAL && error != ENOTSUP) raiseError(storageErrorCode(error));
}

}  // namespace

namespace filetable {

// A failure leaves the old file whole; the caller's release then removes the new one.
void finishOutput(SeqFile& f) {
  writeByte(f, static_cast<char>(kEndMark));
  storeRecord(f);
  if (f.fs.fsync(f.fd) != 0) raiseStorageError();
  int fd = std::exchange(f.fd, -1);
  if (f.fs.close(fd) != 0 && errno != EINTR) raiseStorageError();
  const int directory = f.place.directory.fd();
  if (f.fs.renameAt(directory, f.newLeaf.c_str(), directory, f.place.leaf.c_str()) != 0) {
    raiseStorageError();
  }
  newFilePlaced(f.newLeaf);
  syncDirectory(f.fs, directory);
}

}  // namespace filetable

void writeNumberLine(FileTable& files, int number, Single value) {
  SeqFile* f = findFile(files, number);
  if (f == nullptr) raiseError(code::kBadFileNumber);
  if (f->mode != FileMode::Output) raiseError(code::kBadFileMode);
  std::string bytes = formatNumber(value);
  bytes += {static_cast<char>(kBlank), static_cast<char>(kCR), static_cast<char>(kLF)};
  try {
    for (char byte : bytes) writeByte(*f, byte);
  } catch (const RunError& error) {
    // No room for a record releases the file at once; after any other fault the file stays open
    // with the record still to store, so its close tries it again.
    if (error.code == code::kDiskFull) dropFile(files, number);
    throw;
  }
}

}  // namespace ridizudi
