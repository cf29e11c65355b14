// Numbered sequential DOS text files: read line by line or number by number, written in whole
// 128-byte records that end with the byte 0x1A.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/values.h"
#include "files/filesystem.h"
#include "text/dataform.h"

namespace ridizudi {

enum class FileMode { Input, Output };

struct SeqFile;  // one open file; defined in seqfile.cpp

// The open files, in the order they were opened. Names resolve inside `directory`; every call on
// the disk goes through `fs`.
struct FileTable {
  explicit FileTable(std::string directory, FileSystem& fileSystem = realFileSystem());
  ~FileTable();  // releases what is still open without writing anything more
  FileTable(const FileTable&) = delete;
  FileTable& operator=(const FileTable&) = delete;

  std::string directory;
  FileSystem& fs;
  std::vector<std::unique_ptr<SeqFile>> open;
  // The run's code page: the one the user named, else the one the data file's first opening
  // decides, which every later opening keeps.
  std::optional<CodePage> codePage;
};

// Every operation raises a RunError (runerror.h) with the file layer's codes on failure.
void openFile(FileTable& files, int number, std::string_view name, FileMode mode);
// Opens the data file for reading as openFile does, in the form its first bytes show
// (dataform.h): a file with LF ends or in UTF-8 is read as if its bytes were their transformation
// into PC text, ended by 0x1A; any other file byte for byte.
void openDataFile(FileTable& files, int number, std::string_view name);
// The form a file open for reading is read in; a PC file's unless openDataFile found another.
// Fetches the file's window when nothing has been read yet, raising as atEnd would.
DataForm dataFormOf(FileTable& files, int number);
// The code page the run shows its screen in: 437 until the user names one or a data file's
// window has been read.
CodePage runCodePage(const FileTable& files);
// Reads a file open for reading, from where it stands, as if it ended after its first `most`
// bytes (a whole number of records), so that a huge file costs no more than its start.
void readAtMost(FileTable& files, int number, std::uint64_t most);
bool atEnd(FileTable& files, int number);
// The most characters one line read gives: a longer line is read as pieces of this many, then
// the rest, which may be none.
constexpr std::size_t kMaxItemLength = 255;
std::string readLine(FileTable& files, int number);
// The same into `text`, whose room is kept from line to line by a reader of every line.
void readLine(FileTable& files, int number, std::string& text);

// What skipLines passed over: how many lines, and whether it stopped on the line it looked for,
// which it has read but not counted.
struct SkippedLines {
  std::uint64_t count = 0;
  bool found = false;
};
// Reads up to `most` lines as readLine does, without keeping their text, many bytes at a time;
// with `stopAt` it also stops after the first line whose text that is. The first line is read
// and fails just as readLine's would. After it the skip stops early, before a line, where atEnd
// would fetch more of the file or say yes, so that a caller who tests atEnd between lines makes
// that test, with whatever it raises, exactly where it would between readLine calls.
SkippedLines skipLines(FileTable& files, int number, std::uint64_t most,
                       std::optional<std::string_view> stopAt = std::nullopt);
Single readNumber(FileTable& files, int number);
void writeNumberLine(FileTable& files, int number, Single value);
void closeFile(FileTable& files, int number);
void closeAll(FileTable& files);
void deleteFile(FileTable& files, std::string_view name);

// Whether file `number`, open for reading, is the file that descriptor `fd` is open on: the same
// file on the same device, whatever the names it was reached by.
bool isFileOf(FileTable& files, int number, int fd);

// How many bytes of a file open for reading its readers have taken so far, counted in its record
// view (so the NUL padding of the last record counts too); a byte pushed back is not counted.
// Tells where each line read ends in the file. For a data file read in another form it counts
// the file's own bytes behind the transformed bytes taken, with no padding.
std::uint64_t bytesTaken(FileTable& files, int number);

// For a data file read as UTF-8 text: from now on `hear` is told of each character its
// transformation meets, as FormDecoder tells of them, with where each ends among the file's bytes.
// Gives how many of the file's bytes were transformed before, whose characters are not told.
std::uint64_t hearCharacters(FileTable& files, int number,
                             std::function<void(const DecodedCluster&)> hear);

// The code for a system error met while reading, storing, syncing or renaming a file: no room 61,
// a medium that refuses writing 70, a device that is not ready 71, any other fault 72.
int storageErrorCode(int osError);

}  // namespace ridizudi
