// ridizudi-check's work: a data file read exactly as the program reads it, each thing the program
// will make of it told with its line number, and a plain fix for each finding.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/datafile.h"
#include "check/finding_kinds.h"
#include "files/filesystem.h"
#include "text/codepage.h"

namespace ridizudi::check {

struct Remark {
  std::int64_t line = 0;  // 0 for the file as a whole
  bool finding = true;    // false for a note: what a directive sets, where the header ends
  std::string text;
  std::int64_t count = 1;  // how many findings it stands for: more than one where it sums up
  Stop stop = Stop::None;  // where a run stops on it, if it does
};

struct CheckResult {
  bool readable = false;
  std::string failure;   // why the file cannot be read
  std::string readName;  // the name of the file read: another than the one asked for, or empty
  std::int64_t lines = 0;
  std::int64_t headerEnd = 0;   // 0 when no caret line ends the header
  std::int64_t muses = 0;       // muses closed by a caret line
  std::vector<Remark> remarks;  // in the order of their lines, file-wide ones last
  // Every finding, also those a summing-up remark stands for.
  std::int64_t findings() const;
  // The finding a run meets first of those that stop it; none when no finding stops a run.
  const Remark* firstStop() const;
};

// Reads `path` with the program's line reader and header reader, and draws its runs with the
// program's display code; `shownName` names it in fixes. A caret line beyond line
// `largestPointer` is a finding. A missing RIDIZUDI.TXT with a file of that name in other letters
// beside it: that file is read, and its name is a finding.
// The file layer reaches the file through `fs`. With `namedPage` the file is read in that code
// page, as the program reads it when the user names one.
CheckResult checkDataFile(const std::string& path, const std::string& shownName,
                          std::int64_t largestPointer = static_cast<std::int64_t>(kLargestPointer),
                          FileSystem& fs = realFileSystem(),
                          std::optional<CodePage> namedPage = std::nullopt);

// Every remark on a line of its own, "NAME:LINE: text" (or "NAME: text"; "note: " before a
// note's text, "first stop: " before the first finding that stops a run), then the summary line
// "lines N, header ends at line H, M muses, F findings" ("1 muse", "1 finding").
std::string reportText(const CheckResult& result, const std::string& shownName);

// 0 without findings, 1 with findings, 2 when the file cannot be read.
int exitStatus(const CheckResult& result);

}  // namespace ridizudi::check
