// What the next run of the program shows, worked out by the program's own steps on a console of
// fakes: the pointer read as its load reads it, the header, the positioning and the muses shown
// on the screen model. The pointer file is only ever read: never made, changed or deleted.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/display.h"
#include "app/locations.h"

namespace ridizudi::check {

enum class PointerState {
  Missing,  // the run makes one holding 1
  Empty,    // the run makes it anew, holding 1
  Read,     // its number, as the run takes it
};

struct NextRun {
  PointerState pointer = PointerState::Read;
  Single raw;   // the number as read (RawPointer), 0 for a pointer file made anew
  Single line;  // the line the pointer names, as the run rounds and raises it
  Single headerEnd;
  bool pastTheEnd = false;       // the positioning met the end of the file and started again
  std::vector<MuseShown> muses;  // in the order the run shows them
  // The run stops before its muses are shown, with this code and location; none when it shows
  // them.
  std::optional<int> stopCode;
  Location stopAt = 0;
  bool stopsOnPointer = false;     // the stop is in the pointer file's load
  CodePage page = CodePage::k437;  // the code page the muses show in
};

// None when the RIDIZUDI.TXT of `directory` is not the file open on `dataFd`: a run there reads
// another file, or none. `namedPage` is the code page the user named, if any.
std::optional<NextRun> nextRun(const std::string& directory, int dataFd,
                               std::optional<CodePage> namedPage);

// The note that tells it: "the next run starts at line 84: "A borrowed lantern ..."", with what
// the pointer file `pointerName` made of it first where that tells more; empty when the run
// stops before it shows a muse.
std::string nextRunText(const NextRun& next, const std::string& pointerName);

// What the pointer file holds that stops the run in its load: "the pointer file RIDIZUDI.LOC
// holds 1E+08, more than a line the pointer can name".
std::string pointerStopLead(const NextRun& next, const std::string& pointerName);

}  // namespace ridizudi::check
