// Every variable of one run; it lives from the first step to the end.
#pragma once

#include <array>
#include <string>

#include "console/values.h"

namespace ridizudi {

constexpr int kHeaderTexts = 10;  // TopLines[0..9], BottomLines[0..9]

// The fields keep the capitalised names the program's variables have always had (Pointer,
// HeaderEnd, ...), so that the steps read like the run they carry out; the rest of the code is
// camelCase.
struct RunState {
  Single Pointer;     // the line where the last run stopped; while showing, the line last read
  Single RawPointer;  // the pointer file's number as read, before rounding
  Single HeaderEnd;   // the line number of the first caret line
  Single ShowCount = toSingle(1);
  bool BeepWanted = false;
  std::array<std::string, kHeaderTexts> TopLines;
  std::array<std::string, kHeaderTexts> BottomLines;
  bool Wrapped = false;     // this run starts at the first muse
  bool Continuing = false;  // the muse about to be shown follows one already shown
  std::string ErrorContext;
};

}  // namespace ridizudi
