// One open file of the table, as the table, the readers, the writer and the skip share it: its
// state, and the few steps more than one of them takes.
#pragma once

#include <sys/stat.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/runerror.h"
#include "files/filesystem.h"
#include "files/linkedfile.h"
#include "files/newfile.h"
#include "files/seqfile.h"
#include "text/dataform.h"
#include "text/rawends.h"

namespace ridizudi {

// The file layer's own constants and steps, apart from the names of the layers above.
namespace filetable {

constexpr std::size_t kRecordSize = 128;
// Reads fetch this many bytes at a time; a multiple of the record size, so records never straddle.
constexpr std::size_t kChunkSize = std::size_t{64} * 1024;
static_assert(kChunkSize % kRecordSize == 0);

constexpr unsigned char kBlank = 0x20;

}  // namespace filetable

// A file on disk, as the system tells files apart.
struct FileId {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  friend bool operator==(const FileId&, const FileId&) = default;
};

inline FileId idOf(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// A name in a directory, told apart by the directory's identity, not by how the path is spelt.
struct EntryName {
  FileId directory;
  std::string leaf;
  friend bool operator==(const EntryName&, const EntryName&) = default;
};

// A data file read in a form of its writer's (LF ends, UTF-8 text): its own bytes are fetched a
// chunk at a time and transformed a line at a time into the bytes the readers take, which end
// with an end mark where the file's bytes end.
struct FormReading {
  FormReading(DataForm form, CodePage page) : form(form), decoder(form, page) {}
  DataForm form;
  FormDecoder decoder;
  std::unique_ptr<char[]> raw;    // a chunk of the file's own bytes
  std::size_t rawPos = 0;         // the next of the file's bytes to transform
  std::size_t rawLimit = 0;       // the end of those fetched
  std::uint64_t rawNext = 0;      // where the next fetch starts in the file
  bool finished = false;          // the file's last byte has been transformed, and the end mark
  std::string decoded;            // the transformed bytes in hand
  RawEnds behind;                 // beside each, how many of the file's bytes lie behind it
  std::uint64_t behindFirst = 0;  // the file's bytes behind the first of them
  // What the look ahead for empty lines found: below the first offset every run of them is
  // followed by text; from the second on the file holds nothing but empty lines up to its end.
  std::uint64_t textFollowsUntil = 0;
  std::uint64_t emptyToTheEndFrom = std::numeric_limits<std::uint64_t>::max();
};

// One open file. Input is read through a chunk of whole records: the chunk holds the file's bytes
// and, after the last one, the NUL padding of the last record, so `pos` and `limit` stand for the
// record index and the unread count of the record view, and a push-back is a step back in it.
// A data file in a form of its writer's is read through its transformed bytes in their place.
struct SeqFile {
  explicit SeqFile(FileSystem& fileSystem) : fs(fileSystem) {}

  FileSystem& fs;
  int number = 0;
  FileMode mode = FileMode::Input;
  int fd = -1;
  std::string path;  // the name as resolved in the table's directory

  // Input
  FileId file;                        // the file that was opened, for the same-file checks
  std::unique_ptr<char[]> chunk;      // records read so far and not yet passed
  char* bytes = nullptr;              // the bytes in hand: the chunk's, or the transformed ones
  std::unique_ptr<FormReading> form;  // none for a file read byte for byte
  bool formToDecide = false;          // a data file whose first fetch decides its form
  std::optional<CodePage>* runPage = nullptr;  // its table's code page, decided there if none
  std::size_t pos = 0;                         // next byte to take
  std::size_t limit = 0;                       // end of the records in `chunk`
  std::uint64_t nextOffset = 0;                // where the next chunk starts in the file
  std::uint64_t readLimit =
      std::numeric_limits<std::uint64_t>::max();  // the file is read as if it ended here
  bool ended = false;  // no more data, or the end mark was taken; never cleared

  // Output
  PlacedName place;     // the real name in its directory, held open; the old file until the close
  EntryName name;       // the same, told apart by the directory's identity
  std::string newLeaf;  // the new file in the same directory, renamed over the real name at the
                        // close; empty after
  std::array<char, filetable::kRecordSize> buffer{};
  std::size_t fill = 0;

  SeqFile(const SeqFile&) = delete;
  SeqFile& operator=(const SeqFile&) = delete;
  // Releases without writing: a new file that was never renamed into place is removed.
  ~SeqFile() {
    if (fd >= 0) fs.close(fd);
    removeNewFile(fs, place.directory.fd(), newLeaf);
  }
};

namespace filetable {

// The table (seqfile.cpp).
[[noreturn]] void raiseStorageError();
// Both inline: a reader of every line looks its file up for each line up to three times.
inline SeqFile* findFile(FileTable& files, int number) {
  for (auto& entry : files.open) {
    if (entry->number == number) return entry.get();
  }
  return nullptr;
}
// Raises unless file `number` is open for reading.
inline SeqFile& inputFile(FileTable& files, int number) {
  SeqFile* f = findFile(files, number);
  if (f == nullptr) raiseError(code::kBadFileNumber);
  if (f->mode != FileMode::Input) raiseError(code::kInputPastEnd);
  return *f;
}
// Removes the entry, which releases it without writing.
void dropFile(FileTable& files, int number);

// Reading (seqfile_read.cpp).
// Fetches into `to` up to a chunk of the file from `offset`; how many bytes there were.
std::size_t fetchChunk(SeqFile& f, char* to, std::uint64_t offset, std::size_t size = kChunkSize);
// Puts in hand the transformation of the file's next line among the bytes fetched, fetching
// nothing; false when that gives no bytes, once the bytes in hand are taken.
bool decodeInHand(SeqFile& f);
// Reads a line as readLine does without keeping its text; whether its text was `wanted`.
bool readLineIs(SeqFile& f, std::optional<std::string_view> wanted);

// The empty lines at the end (seqfile_tail.cpp).
// Whether the run of empty lines that starts at the fetched byte `at` (a CR or an LF) runs on to
// the end of the file's bytes or to a 0x1A, looked for ahead on the file's descriptor.
bool emptyLinesEndFile(SeqFile& f, std::size_t at);
// Whether the data file's reading ends at the next of the fetched bytes: in a new form, empty lines
// after the last caret line up to the end are not read (in a fortune collection, after its last
// line that is not empty).
bool readingEndsHere(SeqFile& f);

// Writing (seqfile_write.cpp).
// The end mark and the last record, then the new file takes the real name.
void finishOutput(SeqFile& f);

}  // namespace filetable
}  // namespace ridizudi
