// Numbered sequential DOS text files: read line by line or number by number, written in whole
// 128-byte records that end with the byte 0x1A.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/values.h"

namespace ridizudi {

enum class FileMode { Input, Output };

struct SeqFile;  // one open file; defined in seqfile.cpp

// The open files, in the order they were opened. Names resolve inside `directory`.
struct FileTable {
  explicit FileTable(std::string directory);
  ~FileTable();  // releases what is still open without writing anything more
  FileTable(const FileTable&) = delete;
  FileTable& operator=(const FileTable&) = delete;

  std::string directory;
  std::vector<std::unique_ptr<SeqFile>> open;
};

// Every operation raises a RunError (errortrap.h) with the file layer's codes on failure.
void openFile(FileTable& files, int number, std::string_view name, FileMode mode);
bool atEnd(FileTable& files, int number);
std::string readLine(FileTable& files, int number);
Single readNumber(FileTable& files, int number);
void writeNumberLine(FileTable& files, int number, Single value);
void closeFile(FileTable& files, int number);
void closeAll(FileTable& files);
void deleteFile(FileTable& files, std::string_view name);

// How many bytes of a file open for reading its readers have taken so far, counted in its record
// view (so the NUL padding of the last record counts too); a byte pushed back is not counted.
// Tells where each line read ends in the file.
std::uint64_t bytesTaken(FileTable& files, int number);

// The code for a system error met while reading, storing, syncing or renaming a file: no room 61,
// a medium that refuses writing 70, a device that is not ready 71, any other fault 72.
int storageErrorCode(int osError);

}  // namespace ridizudi
