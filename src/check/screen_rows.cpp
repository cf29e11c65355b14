#include "check/screen_rows.h"

#include <algorithm>

#include "app/display.h"
#include "app/screens.h"

namespace ridizudi::check {

ScreenRows::ScreenRows(const RunState& header)
    : state_(header), ctx_{null_.console, files_, trap_, state_, std::string(1, '\n')} {
  count_ = static_cast<std::size_t>(std::max(1, roundToInt(state_.ShowCount)));
  drawDisplayHead(ctx_);
  head_ = null_.console.screen;
}

// Muse lines print in the normal colours, so a scroll brings a row of them to row 1.
bool ScreenRows::scrolled() const {
  return null_.console.screen.cell(1, 1).attribute != head_.cell(1, 1).attribute;
}

bool ScreenRows::show(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    showMuseLine(ctx_, line);
    if (scrolled()) return true;
  }
  return false;
}

void ScreenRows::museLine(std::int64_t number, const std::string& text) {
  if (open_.firstLine == 0) open_.firstLine = number;
  if (open_.tall) return;
  if (!drawingOpen_) {
    null_.console.screen = head_;
    drawingOpen_ = true;
  }
  try {
    showMuseLine(ctx_, text);
  } catch (RunError&) {
    // A line that stops the run (a bare "^Thd") is a finding of its own; the run ends there.
  }
  if (scrolled()) {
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
    if (!drawingOpen_) null_.console.screen = head_;
    drawDisplayFoot(ctx_);
    open_.tall = scrolled();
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
  null_.console.screen = head_;
  try {
    for (std::size_t k = 0; k < group.size(); ++k) {
      if (k > 0) printMuseSeparator(ctx_);
      if (k > 0 && group[k]->index == 0 && (tailTall_ || show(tail_))) return true;
      if (show(group[k]->lines)) return true;
    }
    drawDisplayFoot(ctx_);
  } catch (RunError&) {
    return false;  // a line that stops the run is a finding of its own
  }
  return scrolled();
}

}  // namespace ridizudi::check
