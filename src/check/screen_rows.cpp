#include "check/screen_rows.h"

#include <algorithm>

#include "app/datafile.h"
#include "app/display.h"
#include "app/screens.h"

namespace ridizudi::check {

ScreenRows::ScreenRows(const RunState& header, Drawing drawing)
    : state_(header), ctx_{null_.console, files_, trap_, state_, std::string(1, '\n')} {
  count_ = static_cast<std::size_t>(std::max(1, roundToInt(state_.ShowCount)));
  drawDisplayHead(ctx_);
  head_ = null_.console.screen;
  // Muse lines print in the head's last attribute, and only column 1 of rows 2 to 24 scrolls
  // into the cell scrolled() reads. Where those rows hold that attribute and the cell another,
  // every scroll and clear changes the cell, and nothing else does but a write to it: a drawing
  // needs no cells written or reset, only its cursor.
  const std::uint8_t printed = head_.attribute();
  cursorOnly_ = drawing == Drawing::Stepped && head_.cell(1, 1).attribute != printed;
  for (int row = 2; row <= kWindowRows && cursorOnly_; ++row) {
    cursorOnly_ = head_.cell(row, 1).attribute == printed;
  }
  // With no bottom texts the foot writes no cell, and only line ends move the cursor: from
  // anywhere it goes down the same rows, measured here once.
  if (cursorOnly_ && std::all_of(state_.BottomLines.begin(), state_.BottomLines.end(),
                                 [](const std::string& text) { return text.empty(); })) {
    TextScreen& screen = null_.console.screen;
    screen.locate(2, 1);
    drawDisplayFoot(ctx_);
    if (!scrolled()) footRows_ = screen.cursorRow() - 2;
    screen = head_;
  }
}

// Muse lines print in the normal colours, so a scroll brings a row of them to row 1.
bool ScreenRows::scrolled() const {
  return null_.console.screen.cell(1, 1).attribute != head_.cell(1, 1).attribute;
}

// A screen the bar has not scrolled from differs from the head only in what nothing reads: the
// codes of its cells and where its cursor is.
void ScreenRows::startDrawing() {
  if (!cursorOnly_) {
    null_.console.screen = head_;
    return;
  }
  at_ = {head_.cursorRow(), head_.cursorColumn()};
  behind_ = true;
}

void ScreenRows::catchUp() {
  if (!behind_) return;
  TextScreen& screen = null_.console.screen;
  if (scrolled()) screen = head_;
  screen.locate(at_.row, at_.column);
  behind_ = false;
}

// A line with no directive prefix is printed as it is, with a line end. From column 1 its codes
// fill whole rows and the line end starts the next: each new line from row 24 on scrolls, and
// none writes row 1.
bool ScreenRows::drawLine(const std::string& line, bool cells) {
  const TextScreen& screen = null_.console.screen;
  const Cursor now = behind_ ? at_ : Cursor{screen.cursorRow(), screen.cursorColumn()};
  if (cursorOnly_ && cells && now.column == 1 && now.row > 1 && !isInlineDirectivePrefix(line)) {
    const std::size_t rows = line.size() / kColumns + 1;
    if (static_cast<std::size_t>(now.row) + rows > kWindowRows) return true;
    at_ = {now.row + static_cast<int>(rows), 1};
    behind_ = true;
    return false;
  }
  catchUp();
  showMuseLine(ctx_, line);
  return scrolled();
}

bool ScreenRows::footScrolls() {
  if (footRows_ > 0) {
    const int row = behind_ ? at_.row : null_.console.screen.cursorRow();
    return row + footRows_ > kWindowRows;
  }
  catchUp();
  drawDisplayFoot(ctx_);
  return scrolled();
}

bool ScreenRows::show(const std::vector<std::string>& lines) {
  return std::any_of(lines.begin(), lines.end(), [this](const std::string& line) {
    return drawLine(line, onlyTakesCells(line));
  });
}

void ScreenRows::museLine(std::int64_t number, const std::string& text, bool cells) {
  if (open_.firstLine == 0) open_.firstLine = number;
  if (open_.tall) return;
  if (!drawingOpen_) {
    startDrawing();
    drawingOpen_ = true;
  }
  bool tall = false;
  try {
    tall = drawLine(text, cells);
  } catch (RunError&) {
    // A line that stops the run (a bare "^Thd") is a finding of its own; the run ends there.
    tall = scrolled();
  }
  if (tall) {
    open_.tall = true;
    open_.lines.clear();
    return;
  }
  // Only groups of muses are drawn again: a run of one muse is the muse drawn alone.
  if (count_ > 1) open_.lines.push_back(text);
}

void ScreenRows::caretLine(std::int64_t number) {
  if (open_.firstLine == 0) open_.firstLine = number;  // an empty muse starts at its caret line
  if (!open_.tall) {
    if (!drawingOpen_) startDrawing();
    open_.tall = footScrolls();
    if (open_.tall) open_.lines.clear();
  }
  if (open_.tall) tall_.push_back({open_.firstLine, 1});
  if (first_.size() + 1 < count_) first_.push_back(open_);
  recent_.push_back(std::move(open_));
  if (recent_.size() > count_) recent_.pop_front();
  open_ = {};
  open_.index = ++closed_;
  drawingOpen_ = false;
  if (count_ > 1 && recent_.size() == count_) {
    std::vector<const Muse*> group;
    for (const Muse& muse : recent_) group.push_back(&muse);
    if (groupScrolls(group)) tall_.push_back({recent_.front().firstLine, static_cast<int>(count_)});
  }
}

void ScreenRows::fileEnded() {
  tailTall_ = open_.tall;
  tail_ = std::move(open_.lines);
  const std::size_t closed = closed_;
  if (count_ == 1 || closed == 0) return;
  // The runs that start at one of the last muses go on with the first ones after the rewind.
  for (std::size_t start = closed >= count_ ? closed - count_ + 1 : 0; start < closed; ++start) {
    std::vector<const Muse*> group;
    for (std::size_t k = 0; k < count_; ++k) group.push_back(&museAt((start + k) % closed));
    if (groupScrolls(group)) tall_.push_back({group.front()->firstLine, static_cast<int>(count_)});
  }
}

const ScreenRows::Muse& ScreenRows::museAt(std::size_t index) const {
  if (index < first_.size()) return first_[index];
  return recent_[index - (closed_ - recent_.size())];
}

// After a rewind the first muse follows the lines that no caret line closes.
bool ScreenRows::groupScrolls(const std::vector<const Muse*>& group) {
  if (std::any_of(group.begin(), group.end(), [](const Muse* muse) { return muse->tall; })) {
    return false;  // told once, as the muse that is too tall alone
  }
  startDrawing();
  try {
    for (std::size_t k = 0; k < group.size(); ++k) {
      if (k > 0) {
        catchUp();
        printMuseSeparator(ctx_);
      }
      if (k > 0 && group[k]->index == 0 && (tailTall_ || show(tail_))) return true;
      if (show(group[k]->lines)) return true;
    }
    return footScrolls();
  } catch (RunError&) {
    return false;  // a line that stops the run is a finding of its own
  }
}

}  // namespace ridizudi::check
