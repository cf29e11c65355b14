// Runs taller than the screen, found by drawing them: the program's own display code (status
// bar, top lines, muse lines, separators, bottom lines) on the screen model of a null console.
// A run that scrolls the window moves the status bar off row 1, and the saved pointer is then
// painted over a muse line.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "app/context.h"
#include "check/null_console.h"

namespace ridizudi::check {

struct TallRun {
  std::int64_t firstLine = 0;  // the first line of the run's first muse
  int muses = 1;               // 1: the muse alone is too tall; more: a group a run shows
};

class ScreenRows {
 public:
  // Stepped: a line the display prints as it is, with only codes that take a cell, moves the
  // cursor alone, where the cursor alone tells whether the bar scrolls away. Full: every line is
  // drawn on the screen model; the two find the same runs.
  enum class Drawing { Stepped, Full };
  // `header` holds what the header directives set: the top and bottom lines and the count.
  explicit ScreenRows(const RunState& header, Drawing drawing = Drawing::Stepped);
  ScreenRows(const ScreenRows&) = delete;
  ScreenRows& operator=(const ScreenRows&) = delete;

  // The lines of the data file after the header, in order; `cells`: onlyTakesCells(text).
  void museLine(std::int64_t number, const std::string& text, bool cells);
  void caretLine(std::int64_t number);
  // Once the file has ended: the runs that wrap to the first muse are drawn too.
  void fileEnded();

  const std::vector<TallRun>& tallRuns() const { return tall_; }
  // How many muses a run shows.
  int count() const { return static_cast<int>(count_); }

 private:
  struct Muse {
    std::int64_t firstLine = 0;
    std::vector<std::string> lines;  // dropped once the muse alone is found too tall
    bool tall = false;
    std::size_t index = 0;  // counted from 0 in the file
  };

  struct Cursor {
    int row = 1;
    int column = 1;
  };

  NullConsole null_;
  FileTable files_{""};
  ErrorTrap trap_;
  RunState state_;
  StepContext ctx_;
  TextScreen head_;  // the display head as every run draws it
  // What is drawn after the head changes no attribute that scrolled() can come to read unless
  // the bar scrolls away: so the cells need no drawing and no reset, only the cursor does.
  bool cursorOnly_ = false;
  bool behind_ = false;  // the model's cursor is not yet where the lines stepped have put it
  Cursor at_;            // where they have put it
  int footRows_ = 0;     // the rows the foot moves down from wherever it starts; 0: not known
  std::size_t count_ = 1;
  Muse open_;
  bool drawingOpen_ = false;
  std::vector<std::string> tail_;  // lines after the last caret line: no caret line closes them
  bool tailTall_ = false;
  std::vector<Muse> first_;  // the first count - 1 muses, which wrapping runs show last
  std::deque<Muse> recent_;  // the last count muses
  std::size_t closed_ = 0;
  std::vector<TallRun> tall_;

  bool scrolled() const;
  void startDrawing();  // a run's screen just after the head
  void catchUp();       // the model's cursor where the lines stepped have put it
  // True once the bar has scrolled away; `cells`: onlyTakesCells(line).
  bool drawLine(const std::string& line, bool cells);
  bool footScrolls();
  bool show(const std::vector<std::string>& lines);  // true once the bar has scrolled away
  bool groupScrolls(const std::vector<const Muse*>& group);
  const Muse& museAt(std::size_t index) const;
};

}  // namespace ridizudi::check
