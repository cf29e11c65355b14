// Finding the muse the pointer names in the data file and showing it line by line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/context.h"

namespace ridizudi {

// Moves file 1 so that the next line read is line Pointer, or marks the run to start at the
// first muse (Wrapped) when the pointer lies in the header block; rewinds when the file ends
// first.
void positionAtPointer(StepContext& ctx);

// Reopens the data file and skips the header block; Pointer becomes HeaderEnd.
void rewindData(StepContext& ctx);

// Shows one muse line at the cursor: as it is with a line end, or the header text an inline
// directive line calls up.
void showMuseLine(StepContext& ctx, const std::string& line);

enum class ShowResult {
  Shown,   // Pointer names the caret line that closed the muse shown
  NoMuse,  // the file holds no complete muse: "No closing ^." is on the error line
};
// What one muse's showing did: the run tells nobody, the checker tells what the next run shows.
struct MuseShown {
  ShowResult result = ShowResult::Shown;
  Single opening;  // the line its display started after: the caret line that opened it
  std::optional<std::string> firstLine;  // its first line as read; none for an empty muse
};
// Finds the next muse and prints it at the cursor.
MuseShown showNext(StepContext& ctx);

// Shows ShowCount muses, two empty rows apart, each one after the one before, as a run does; the
// first NoMuse ends it. What each showed goes into `shown` when it is given.
ShowResult showMuses(StepContext& ctx, std::vector<MuseShown>* shown = nullptr);

}  // namespace ridizudi
