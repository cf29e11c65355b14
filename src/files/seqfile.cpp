#include "files/seqfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

#include "console/runerror.h"
#include "files/filesystem.h"
#include "files/linebytes.h"
#include "files/linkedfile.h"
#include "files/newfile.h"
#include "text/dataform.h"
#include "text/linewidth.h"
#include "text/rulebytes.h"

namespace ridizudi {

namespace {

constexpr int kFirstFileNumber = 1;
constexpr int kLastFileNumber = 127;
constexpr std::size_t kRecordSize = 128;
// Reads fetch this many bytes at a time; a multiple of the record size, so records never straddle.
constexpr std::size_t kChunkSize = std::size_t{64} * 1024;
static_assert(kChunkSize % kRecordSize == 0);

constexpr unsigned char kBlank = 0x20;
constexpr unsigned char kComma = 0x2C;
constexpr int kEnd = -1;  // what taking a byte gives once the data has ended
// The pointer is data: read and write for all, less the umask, or what a replaced file of the
// user's had of them; never an execute, set-id or sticky bit.
constexpr mode_t kNewFileMode = 0666;

// Bytes that the item reader appends without a rule of their own, so a run of them goes in whole.
using ByteSet = std::array<bool, 256>;
constexpr ByteSet rulelessBytes(bool forNumber) {
  ByteSet ruleless{};
  for (auto& b : ruleless) b = true;
  for (unsigned char special : {kCR, kLF, kNul, kEndMark}) ruleless[special] = false;
  if (forNumber) ruleless[kBlank] = ruleless[kComma] = false;
  return ruleless;
}
constexpr ByteSet kRulelessInLine = rulelessBytes(false);
constexpr ByteSet kRulelessInNumber = rulelessBytes(true);

// A file on disk, as the system tells files apart.
struct FileId {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  friend bool operator==(const FileId&, const FileId&) = default;
};

FileId idOf(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// A name in a directory, told apart by the directory's identity, not by how the path is spelt.
struct EntryName {
  FileId directory;
  std::string leaf;
  friend bool operator==(const EntryName&, const EntryName&) = default;
};

// None when the directory cannot be looked at.
std::optional<EntryName> entryNameOf(FileSystem& fs, const PlacedName& place) {
  struct stat st {};
  if (fs.fstat(place.directory.fd(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  return EntryName{idOf(st), place.leaf};
}

}  // namespace

// A data file read in a form of its writer's (LF ends, UTF-8 text): its own bytes are fetched a
// chunk at a time and transformed a line at a time into the bytes the readers take, which end
// with an end mark where the file's bytes end.
struct FormReading {
  explicit FormReading(DataForm form) : form(form), decoder(form) {}
  DataForm form;
  FormDecoder decoder;
  std::unique_ptr<char[]> raw;        // a chunk of the file's own bytes
  std::size_t rawPos = 0;             // the next of the file's bytes to transform
  std::size_t rawLimit = 0;           // the end of those fetched
  std::uint64_t rawNext = 0;          // where the next fetch starts in the file
  bool finished = false;              // the file's last byte has been transformed, and the end mark
  std::string decoded;                // the transformed bytes in hand
  std::vector<std::uint64_t> behind;  // beside each, how many of the file's bytes lie behind it
  std::uint64_t behindFirst = 0;      // the file's bytes behind the first of them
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
  std::size_t pos = 0;                // next byte to take
  std::size_t limit = 0;              // end of the records in `chunk`
  std::uint64_t nextOffset = 0;       // where the next chunk starts in the file
  std::uint64_t readLimit =
      std::numeric_limits<std::uint64_t>::max();  // the file is read as if it ended here
  bool ended = false;  // no more data, or the end mark was taken; never cleared

  // Output
  PlacedName place;     // the real name in its directory, held open; the old file until the close
  EntryName name;       // the same, told apart by the directory's identity
  std::string newLeaf;  // the new file in the same directory, renamed over the real name at the
                        // close; empty after
  std::array<char, kRecordSize> buffer{};
  std::size_t fill = 0;

  SeqFile(const SeqFile&) = delete;
  SeqFile& operator=(const SeqFile&) = delete;
  // Releases without writing: a new file that was never renamed into place is removed.
  ~SeqFile() {
    if (fd >= 0) fs.close(fd);
    removeNewFile(fs, place.directory.fd(), newLeaf);
  }
};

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

namespace {

[[noreturn]] void raiseStorageError() {
  raiseError(storageErrorCode(errno));
}

std::string resolve(const FileTable& files, std::string_view name) {
  if (files.directory.empty()) return std::string(name);
  return files.directory + "/" + std::string(name);
}

SeqFile* findFile(FileTable& files, int number) {
  for (auto& entry : files.open) {
    if (entry->number == number) return entry.get();
  }
  return nullptr;
}

// Removes the entry, which releases it without writing.
void dropFile(FileTable& files, int number) {
  std::erase_if(files.open, [number](const auto& entry) { return entry->number == number; });
}

// Reading

// Fetches into `to` up to a chunk of the file from `offset`; how many bytes there were.
std::size_t fetchChunk(SeqFile& f, char* to, std::uint64_t offset, std::size_t size = kChunkSize) {
  std::size_t got = 0;
  while (got < size) {
    ssize_t n = f.fs.pread(f.fd, to + got, size - got, static_cast<off_t>(offset + got));
    if (n < 0) {
      if (errno == EINTR) continue;
      raiseStorageError();  // nothing is passed, so the next take reads the same chunk again
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

// Puts in hand the transformation of the file's next line among the bytes fetched, fetching
// nothing; false when that gives no bytes, once the bytes in hand are taken.
bool decodeInHand(SeqFile& f) {
  FormReading& r = *f.form;
  if (!r.behind.empty()) r.behindFirst = r.behind.back();
  r.decoded.clear();
  r.behind.clear();
  while (r.decoded.empty() && r.rawPos < r.rawLimit) {
    const char* from = r.raw.get() + r.rawPos;
    const char* end = r.raw.get() + r.rawLimit;
    const void* lf = std::memchr(from, kLF, static_cast<std::size_t>(end - from));
    const char* stop = lf != nullptr ? static_cast<const char*>(lf) + 1 : end;
    r.decoder.feed({from, static_cast<std::size_t>(stop - from)}, r.decoded, &r.behind);
    r.rawPos = static_cast<std::size_t>(stop - r.raw.get());
  }
  f.bytes = r.decoded.data();
  f.pos = 0;
  f.limit = r.decoded.size();
  return !r.decoded.empty();
}

// Transforms the file's next line, or what is left of its bytes when they end, and puts the
// result in hand; false once the end mark has been given.
bool loadDecoded(SeqFile& f) {
  FormReading& r = *f.form;
  while (!decodeInHand(f)) {
    if (r.finished) return false;
    const std::size_t got = fetchChunk(f, r.raw.get(), r.rawNext);
    r.rawNext += got;
    r.rawPos = 0;
    r.rawLimit = got;
    if (got == 0) {
      r.decoder.finish(r.decoded, &r.behind);
      r.finished = true;
      f.bytes = r.decoded.data();
      f.limit = r.decoded.size();
      return true;
    }
  }
  return true;
}

// Fetches the next chunk of records; false when the file has no more bytes. A data file's first
// chunk holds its window, which decides the form it is read in.
bool loadChunk(SeqFile& f) {
  if (f.form) return loadDecoded(f);
  const std::uint64_t left = f.readLimit - std::min(f.readLimit, f.nextOffset);
  const std::size_t got = left == 0 ? 0
                                    : fetchChunk(f, f.chunk.get(), f.nextOffset,
                                                 std::min<std::uint64_t>(left, kChunkSize));
  if (std::exchange(f.formToDecide, false)) {
    static_assert(kChunkSize >= kFormWindow);
    const DataForm form = decideDataForm({f.chunk.get(), got});
    if (!form.isPc()) {
      f.form = std::make_unique<FormReading>(form);
      f.form->raw = std::move(f.chunk);
      f.form->rawLimit = got;
      f.form->rawNext = got;
      return loadDecoded(f);
    }
  }
  if (got == 0) return false;
  std::size_t padded = (got + kRecordSize - 1) / kRecordSize * kRecordSize;
  std::memset(f.chunk.get() + got, 0, padded - got);
  f.nextOffset += padded;  // the next record starts after the padding, even if the file grows
  f.bytes = f.chunk.get();
  f.pos = 0;
  f.limit = padded;
  return true;
}

// The one step all reading goes through: a byte, or kEnd.
int takeByte(SeqFile& f) {
  if (f.ended) return kEnd;
  if (f.pos == f.limit && !loadChunk(f)) {
    f.ended = true;
    return kEnd;
  }
  auto c = static_cast<unsigned char>(f.bytes[f.pos++]);
  if (c == kEndMark) {
    f.ended = true;
    return kEnd;
  }
  return c;
}

// Only ever the byte just taken, so it is still in the chunk.
void pushBack(SeqFile& f) {
  --f.pos;
}

// Takes the byte after a CR: an LF belongs to the line end, anything else is left for later.
void takeLineFeedAfterCR(SeqFile& f) {
  int c = takeByte(f);
  if (c != kLF && c != kEnd) pushBack(f);
}

// The end of the run of bytes without a rule from `p`, at most `end`.
const char* rulelessRunEnd(const char* p, const char* end, const ByteSet& ruleless,
                           bool forNumber) {
  if (!forNumber) return findLineRuleByte(p, end);
  while (p < end && ruleless[static_cast<unsigned char>(*p)]) ++p;
  return p;
}

// Where the item reader puts what it appends: the text, or for a skipped line only its length
// and whether it is still the text looked for.
struct ItemText {
  std::string text;
  std::size_t size() const { return text.size(); }
  void append(const char* from, std::size_t count) { text.append(from, count); }
};

struct SkippedLine {
  std::optional<std::string_view> wanted;
  std::size_t length = 0;
  bool same = true;

  std::size_t size() const { return length; }
  void append(const char* from, std::size_t count) {
    if (same) {
      same = wanted && length + count <= wanted->size() &&
             std::memcmp(wanted->data() + length, from, count) == 0;
    }
    length += count;
  }
  bool isWanted() const { return wanted && same && length == wanted->size(); }
};

// Moves the bytes without a rule that follow into `item`, as many as fit, not one by one.
template <typename Item>
void appendRulelessRun(SeqFile& f, Item& item, const ByteSet& ruleless, bool forNumber) {
  const char* begin = f.bytes + f.pos;
  const char* end = begin + std::min(f.limit - f.pos, kMaxItemLength - item.size());
  const char* p = rulelessRunEnd(begin, end, ruleless, forNumber);
  item.append(begin, static_cast<std::size_t>(p - begin));
  f.pos += static_cast<std::size_t>(p - begin);
}

SeqFile& inputFile(FileTable& files, int number) {
  SeqFile* f = findFile(files, number);
  if (f == nullptr) raiseError(code::kBadFileNumber);
  if (f->mode != FileMode::Input) raiseError(code::kInputPastEnd);
  return *f;
}

// The item reader shared by readLine, readNumber and skipLines; an item ends at its 255th
// character at once.
template <typename Item>
void readItem(SeqFile& f, bool forNumber, Item& item) {
  const ByteSet& ruleless = forNumber ? kRulelessInNumber : kRulelessInLine;
  auto appendIsFull = [&item](int c) {
    const char byte = static_cast<char>(c);
    item.append(&byte, 1);
    return item.size() == kMaxItemLength;
  };

  int c = takeByte(f);
  if (forNumber) {
    while (c == kBlank) c = takeByte(f);
  }
  if (c == kEnd) raiseError(code::kInputPastEnd);

  for (;;) {
    if (c == kEnd) return;
    if (c == kCR) {
      takeLineFeedAfterCR(f);
      return;
    }
    if (c == kLF) {
      // An LF on its own stays in the text; so does a CR right after LFs, except in a number.
      while (c == kLF) {
        if (appendIsFull(c)) return;
        c = takeByte(f);
      }
      if (c == kCR) {
        if (!forNumber && appendIsFull(c)) return;
        c = takeByte(f);
      }
      continue;
    }
    if (c == kNul) {
      c = takeByte(f);
      continue;
    }
    if (forNumber && c == kComma) return;
    if (forNumber && c == kBlank) {
      do c = takeByte(f);
      while (c == kBlank);
      if (c == kCR) {
        takeLineFeedAfterCR(f);
      } else if (c != kComma && c != kEnd) {
        pushBack(f);
      }
      return;
    }
    if (appendIsFull(c)) return;
    appendRulelessRun(f, item, ruleless, forNumber);
    if (item.size() == kMaxItemLength) return;
    c = takeByte(f);
  }
}

// Writing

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

// The end mark and the last record, then the new file takes the real name. A failure leaves the
// old file whole; the caller's release then removes the new one.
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

// Opening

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
  findFile(files, number)->formToDecide = true;
}

void readAtMost(FileTable& files, int number, std::uint64_t most) {
  SeqFile& f = inputFile(files, number);
  f.readLimit = most / kRecordSize * kRecordSize;
}

DataForm dataFormOf(FileTable& files, int number) {
  atEnd(files, number);  // fetches the window if no read has yet
  const SeqFile& f = inputFile(files, number);
  return f.form ? f.form->form : DataForm{};
}

bool atEnd(FileTable& files, int number) {
  SeqFile* f = findFile(files, number);
  if (f == nullptr) raiseError(code::kBadFileNumber);
  if (f->mode != FileMode::Input) raiseError(code::kBadFileMode);
  if (f->ended) return true;
  if (f->pos == f->limit && !loadChunk(*f)) {
    f->ended = true;
    return true;
  }
  // Only the end mark counts; a NUL of the padding is data still to come.
  return static_cast<unsigned char>(f->bytes[f->pos]) == kEndMark;
}

bool isFileOf(FileTable& files, int number, int fd) {
  struct stat st {};
  return files.fs.fstat(fd, &st) == 0 && inputFile(files, number).file == idOf(st);
}

std::uint64_t bytesTaken(FileTable& files, int number) {
  const SeqFile& f = inputFile(files, number);
  if (f.form) return f.pos > 0 ? f.form->behind[f.pos - 1] : f.form->behindFirst;
  return f.nextOffset - f.limit + f.pos;  // the chunk in hand starts at nextOffset - limit
}

std::string readLine(FileTable& files, int number) {
  ItemText line;
  readItem(inputFile(files, number), false, line);
  return std::move(line.text);
}

Single readNumber(FileTable& files, int number) {
  ItemText item;
  readItem(inputFile(files, number), true, item);
  return parseNumber(item.text);
}

namespace {

// Whether atEnd, between lines, would fetch more of the file or say yes; what a data file in a new
// form holds fetched is transformed to tell.
bool endsBeforeLine(SeqFile& f) {
  if (f.ended) return true;
  if (f.pos == f.limit && (!f.form || !decodeInHand(f))) return true;
  return static_cast<unsigned char>(f.bytes[f.pos]) == kEndMark;
}

// What is left of the fetched bytes from `from` starts a line that is whole, has fewer than 255
// characters once transformed and no byte with a rule: one with a fragment of the next chunk.
bool isLineCutByChunkEnd(const FormReading& r, std::string_view rest) {
  if (rest.empty() || rest.find(static_cast<char>(kLF)) != std::string_view::npos) return false;
  if (findLineRuleByte(rest.data(), rest.data() + rest.size()) != rest.data() + rest.size()) {
    return false;
  }
  return (r.form.utf8 ? widthBound(rest) : rest.size()) < kMaxItemLength;
}

// Passes over the data file's lines of the commonest shape in its own bytes, before they are
// transformed: a line of fewer than 255 bytes with no CR, NUL or 0x1A is, transformed, one line of
// no more characters (no character becomes more bytes than its own, nor a byte with a rule), so
// it is counted as it stands; a longer one is counted by a bound on what it becomes, or by what
// it becomes exactly. The transformation starts again after the last line passed.
std::uint64_t passOwnLines(SeqFile& f, std::uint64_t most) {
  FormReading& r = *f.form;
  std::uint64_t passed = 0;
  for (;;) {
    const char* start = r.raw.get() + r.rawPos;
    const char* from = start;
    const char* to = r.raw.get() + r.rawLimit;
    for (;;) {
      const PassedLines lines = passLines(r.form.lfEnds ? LineEnds::LfAlone : LineEnds::CrLf, from,
                                          to, most - passed, kMaxItemLength);
      passed += lines.count;
      from = lines.next;
      if (passed == most) break;
      // A line the pass left, of 255 bytes or more or at the end of the bytes fetched, may
      // still be shorter than the cut once its UTF-8 characters are PC ones: counted by an upper
      // bound on what it becomes, found in the same pass as its end.
      // With LF ends the first byte with a rule must be the line's LF; with CR LF ends, the CR.
      const LineMeasure measured =
          r.form.utf8 ? measureLineOn(linePath(), from, to) : LineMeasure{};
      const char* textEnd = r.form.utf8 ? measured.end : findLineRuleByte(from, to);
      if (textEnd == to) break;
      const char* lf = textEnd;
      if (r.form.lfEnds) {
        if (*textEnd != static_cast<char>(kLF)) break;
      } else {
        if (*textEnd != static_cast<char>(kCR) || to - textEnd < 2 ||
            textEnd[1] != static_cast<char>(kLF)) {
          break;
        }
        ++lf;
      }
      const std::string_view text(from, static_cast<std::size_t>(textEnd - from));
      // Under 255 bytes, a line is under 255 characters too. One of 255 characters or more is
      // read as pieces of 255 and then the rest, which may be none: counted by exactly what it
      // becomes where that can be told without transforming it.
      std::uint64_t pieces = 1;
      if (text.size() >= kMaxItemLength &&
          (!r.form.utf8 || measured.widthBound >= kMaxItemLength)) {
        const std::optional<std::size_t> width =
            r.form.utf8 ? r.decoder.widthOfPlainLine(text) : text.size();
        if (!width) break;
        pieces = *width / kMaxItemLength + 1;
        if (pieces > most - passed) break;
      }
      passed += pieces;
      from = lf + 1;
    }
    const auto count = static_cast<std::size_t>(from - start);
    r.rawPos += count;
    r.decoder.passOver(count);
    if (count > 0) {
      r.decoded.clear();
      r.behind.clear();
      r.behindFirst = r.decoder.rawTaken();
      f.pos = f.limit = 0;
    }
    // A line cut by the end of the bytes fetched: reading it would fetch the next chunk, so that
    // is done here, with the line's start moved to the front, and the counting goes on.
    const std::string_view rest(from, static_cast<std::size_t>(to - from));
    if (passed == most || rest.size() > kChunkSize / 2 || !isLineCutByChunkEnd(r, rest)) break;
    std::memmove(r.raw.get(), from, rest.size());
    r.rawPos = 0;
    r.rawLimit = rest.size();
    const std::size_t got =
        fetchChunk(f, r.raw.get() + rest.size(), r.rawNext, kChunkSize - rest.size());
    r.rawNext += got;
    r.rawLimit += got;
    if (got == 0) break;
  }
  return passed;
}

}  // namespace

SkippedLines skipLines(FileTable& files, int number, std::uint64_t most,
                       std::optional<std::string_view> stopAt) {
  SeqFile& f = inputFile(files, number);
  SkippedLines skipped;
  while (skipped.count < most) {
    if (!stopAt && !f.ended && f.form && f.pos == f.limit && f.form->decoder.atLineStart()) {
      const std::uint64_t passed = passOwnLines(f, most - skipped.count);
      skipped.count += passed;
      if (passed > 0) continue;
    }
    // Between lines, atEnd would fetch more of the file or say yes: that is the caller's to test.
    if (skipped.count > 0 && endsBeforeLine(f)) break;
    // Once ended, what lies after the end mark in the chunk is never data.
    if (!stopAt && !f.ended) {
      const char* from = f.bytes + f.pos;
      const PassedLines plain =
          passLines(LineEnds::CrLf, from, f.bytes + f.limit, most - skipped.count, kMaxItemLength);
      f.pos += static_cast<std::size_t>(plain.next - from);
      skipped.count += plain.count;
      if (plain.count > 0) continue;
    }
    SkippedLine line{stopAt};
    readItem(f, false, line);
    if (line.isWanted()) {
      skipped.found = true;
      break;
    }
    ++skipped.count;
  }
  return skipped;
}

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
