// ridizudi-check's work: a data file read exactly as the program reads it, each thing the program
// will make of it told with its line number, and a plain fix for each finding.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/datafile.h"

namespace ridizudi::check {

struct Remark {
  std::int64_t line = 0;  // 0 for the file as a whole
  bool finding = true;    // false for a note: what a directive sets, where the header ends
  std::string text;
  std::int64_t count = 1;  // how many findings it stands for: more than one where it sums up
};

struct CheckResult {
  bool readable = false;
  std::string failure;  // why the file cannot be read
  std::int64_t lines = 0;
  std::int64_t headerEnd = 0;   // 0 when no caret line ends the header
  std::int64_t muses = 0;       // muses closed by a caret line
  std::vector<Remark> remarks;  // in the order of their lines, file-wide ones last
  // Every finding, also those a summing-up remark stands for.
  std::int64_t findings() const;
};

// Reads `path` with the program's line reader and header reader; `shownName` names it in fixes.
// A caret line beyond line `largestPointer` is a finding.
CheckResult checkDataFile(const std::string& path, const std::string& shownName,
                          std::int64_t largestPointer = static_cast<std::int64_t>(kLargestPointer));

// Every remark on a line of its own, "NAME:LINE: text" (or "NAME: text"), then the summary line
// "lines N, header ends at line H, M muses, F findings".
std::string reportText(const CheckResult& result, const std::string& shownName);

// 0 without findings, 1 with findings, 2 when the file cannot be read.
int exitStatus(const CheckResult& result);

}  // namespace ridizudi::check
