#include "platform/renderer.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "console/cp437.h"
#include "platform/cursor_move.h"
#include "platform/rendition.h"

namespace ridizudi {

namespace {

constexpr std::string_view kCsi = "\x1b[";                  // control sequence introducer
constexpr std::string_view kEraseDisplay = "\x1b[2J";       // ED: blank the whole display
constexpr std::string_view kEraseToRowEnd = "\x1b[K";       // EL: blank from the cursor to row end
constexpr char kEraseCharsFinal = 'X';                      // CSI n X: blank n cells (ECH)
constexpr std::string_view kResetRendition = "\x1b[0m";     // default colours, no blink
constexpr std::string_view kWholeScreenScrolls = "\x1b[r";  // DECSTBM: no scroll region left
constexpr std::string_view kAutowrapOff = "\x1b[?7l";  // the last column neither wraps nor scrolls
constexpr std::string_view kAutowrapOn = "\x1b[?7h";   // the terminal's usual line wrap
constexpr std::string_view kCursorHidden = "\x1b[?25l";  // hide the cursor
constexpr std::string_view kCursorShown = "\x1b[?25h";   // show the cursor

constexpr std::uint8_t kBlinkBit = 0x80;
// Rewriting more cells than this to move the cursor over them never beats a CUF.
constexpr int kLongestRewrite = 8;

// The part of the model the terminal can show: at least one cell, at most the whole model.
struct Visible {
  int rows;
  int columns;
};

Visible visibleOf(TerminalSize size) {
  return {std::clamp(size.rows, 1, kRows), std::clamp(size.columns, 1, kColumns)};
}

CursorPlace clippedCursor(const Frame& frame, Visible visible) {
  return {std::clamp(frame.cursorRow, 1, visible.rows),
          std::clamp(frame.cursorColumn, 1, visible.columns)};
}

std::size_t indexOf(int row, int column) {
  return static_cast<std::size_t>(row - 1) * kColumns + (column - 1);
}

// A cell that an erase gives: a blank glyph without blink (erasing clears the blink).
bool erasable(Cell cell) {
  return cp437Glyph(cell.code) == U' ' && (cell.attribute & kBlinkBit) == 0;
}

// What the terminal shows in each cell of the model's visible part; nullopt where not known.
using Shown = std::array<std::optional<Cell>, std::tuple_size_v<Cells>>;

Shown shownOf(const Cells& cells) {
  Shown shown;
  std::copy(cells.begin(), cells.end(), shown.begin());
  return shown;
}

Shown allBlank(std::uint8_t attribute) {
  Shown shown;
  shown.fill(Cell{kBlank, attribute});
  return shown;
}

// The attribute of most erasable cells that the terminal can show: the colour an ED fills with.
std::uint8_t commonestBlank(const Frame& next, Visible visible) {
  std::array<int, 256> counts{};
  for (int row = 1; row <= visible.rows; ++row) {
    for (int column = 1; column <= visible.columns; ++column) {
      const Cell cell = next.cells[indexOf(row, column)];
      if (erasable(cell)) ++counts[cell.attribute];
    }
  }
  const auto commonest = std::max_element(counts.begin(), counts.end());
  return *commonest == 0 ? kNormalAttribute : static_cast<std::uint8_t>(commonest - counts.begin());
}

std::string eraseChars(int count) {
  std::string out(kCsi);
  if (count != 1) out += std::to_string(count);
  out += kEraseCharsFinal;
  return out;
}

// Writes the cells of the next frame that the terminal does not show yet, row by row, keeping
// where the terminal's cursor stands and which attribute its pen gives, so that each move and
// each rendition is written only where it is needed and in its cheapest form.
struct Painter {
  const Frame& next;
  const Shown& shown;
  Visible visible;
  int terminalColumns;
  TerminalTraits traits;

  struct Pen {
    CursorPlace cursor;
    std::optional<std::uint8_t> rendition;
  };

  bool needs(int row, int column) const {
    const std::size_t index = indexOf(row, column);
    return shown[index] != next.cells[index];
  }

  const Cell& cell(int row, int column) const { return next.cells[indexOf(row, column)]; }

  // The move to (row, column), where rewriting the cells in between is offered when they show
  // what they should and are in the pen's rendition.
  std::string move(const Pen& pen, int row, int column) const {
    const CursorPlace to{row, column};
    const CursorPlace from = pen.cursor;
    if (from.row != row || from.column == 0 || from.column >= column ||
        column - from.column > kLongestRewrite || !pen.rendition) {
      return cheapestMove(from, to);
    }
    std::string rewrite;
    for (int between = from.column; between < column; ++between) {
      const Cell& shownCell = cell(row, between);
      if (shownCell.attribute != *pen.rendition) return cheapestMove(from, to);
      appendUtf8(rewrite, cp437Glyph(shownCell.code));
    }
    return cheapestMove(from, to, rewrite);
  }

  void moveTo(std::string& out, Pen& pen, int row, int column) const {
    out += move(pen, row, column);
    pen.cursor = {row, column};
  }

  void setRendition(std::string& out, Pen& pen, std::uint8_t attribute) const {
    out += renditionChange(pen.rendition, attribute);
    pen.rendition = attribute;
  }

  void write(std::string& out, Pen& pen, int row, int column) const {
    moveTo(out, pen, row, column);
    setRendition(out, pen, cell(row, column).attribute);
    appendUtf8(out, cp437Glyph(cell(row, column).code));
    // With autowrap off the cursor stays on the last column; call that column not known.
    pen.cursor = {row, column < terminalColumns ? column + 1 : 0};
  }

  int nextNeeded(int row, int after, int last) const {
    for (int column = after + 1; column <= last; ++column) {
      if (needs(row, column)) return column;
    }
    return 0;
  }

  // At a needed erasable cell: the last column of the run of blanks that an ECH there should
  // blank, or 0 where writing the blanks out is as cheap.
  int eraseRunEnd(int row, int column, int last) const {
    if (!traits.backColourErase || !traits.eraseChars) return 0;
    const Cell blank = cell(row, column);
    int end = column;
    for (int c = column + 1; c <= last && cell(row, c) == blank; ++c) {
      if (needs(row, c)) end = c;
    }
    if (end == column) return 0;
    const int after = nextNeeded(row, end, last);
    Pen erased{{row, column}, blank.attribute};
    Pen written{{row, end < terminalColumns ? end + 1 : 0}, blank.attribute};
    const std::size_t byErase =
        eraseChars(end - column + 1).size() + (after ? move(erased, row, after).size() : 0);
    const std::size_t byWriting =
        static_cast<std::size_t>(end - column + 1) + (after ? move(written, row, after).size() : 0);
    return byErase < byWriting ? end : 0;
  }

  // The needed cells of columns first to last, written or blanked by ECH.
  void paintCells(std::string& out, Pen& pen, int row, int first, int last) const {
    for (int column = first; column <= last; ++column) {
      if (!needs(row, column)) continue;
      const int eraseEnd = erasable(cell(row, column)) ? eraseRunEnd(row, column, last) : 0;
      if (eraseEnd == 0) {
        write(out, pen, row, column);
        continue;
      }
      moveTo(out, pen, row, column);
      setRendition(out, pen, cell(row, column).attribute);
      out += eraseChars(eraseEnd - column + 1);
      column = eraseEnd;
    }
  }

  // The first column of the row's end that is blanks of one attribute, when an EL can give it.
  // An EL blanks up to the terminal's last column, so on a wider terminal it would colour the
  // cells right of the model too.
  int blankTailStart(int row) const {
    const Cell last = cell(row, visible.columns);
    if (!traits.backColourErase || terminalColumns > kColumns || !erasable(last)) return 0;
    int start = visible.columns;
    while (start > 1 && cell(row, start - 1) == last) --start;
    return start;
  }

  void paintRow(std::string& out, Pen& pen, int row) const {
    const int first = nextNeeded(row, 0, visible.columns);
    if (first == 0) return;
    Pen written = pen;
    std::string byWriting;
    paintCells(byWriting, written, row, first, visible.columns);
    const int tail = blankTailStart(row);
    const int erasedFrom = tail ? nextNeeded(row, tail - 1, visible.columns) : 0;
    if (erasedFrom != 0) {
      Pen erased = pen;
      std::string byErasing;
      paintCells(byErasing, erased, row, first, erasedFrom - 1);
      moveTo(byErasing, erased, row, erasedFrom);
      setRendition(byErasing, erased, cell(row, erasedFrom).attribute);
      byErasing += kEraseToRowEnd;
      if (byErasing.size() < byWriting.size()) {
        out += byErasing;
        pen = erased;
        return;
      }
    }
    out += byWriting;
    pen = written;
  }

  struct Painted {
    std::string bytes;
    int rows = 0;  // how many rows have changes
  };

  Painted paint(Pen& pen) const {
    Painted painted;
    for (int row = 1; row <= visible.rows; ++row) {
      const std::size_t before = painted.bytes.size();
      paintRow(painted.bytes, pen, row);
      if (painted.bytes.size() != before) ++painted.rows;
    }
    return painted;
  }
};

// An ED fills the whole terminal: in a colour only where the terminal is no larger than the
// model, so that the cells beyond it keep the terminal's own colours, as before the program drew.
bool clearsInColour(TerminalSize size, TerminalTraits traits) {
  return traits.backColourErase && size.rows <= kRows && size.columns <= kColumns;
}

}  // namespace

Frame frameOf(const TextScreen& screen) {
  return {screen.cells(), screen.cursorRow(), screen.cursorColumn(), screen.cursorVisible()};
}

std::string renderFrame(const std::optional<Frame>& last, const Frame& next, TerminalSize size,
                        TerminalTraits traits) {
  const Visible visible = visibleOf(size);
  using Pen = Painter::Pen;
  std::string out;
  Pen pen;
  bool cursorShown = false;
  if (!last) {
    // The terminal's content, cursor and pen are not known: one clear, then every cell that the
    // clear did not give already.
    out += kCursorHidden;
    if (clearsInColour(size, traits)) {
      const std::uint8_t fill = commonestBlank(next, visible);
      out += renditionChange(std::nullopt, fill);
      out += kEraseDisplay;
      const Shown shown = allBlank(fill);
      pen.rendition = fill;
      out += Painter{next, shown, visible, size.columns, traits}.paint(pen).bytes;
    } else {
      out += kResetRendition;
      out += kEraseDisplay;
      const Shown shown{};
      out += Painter{next, shown, visible, size.columns, traits}.paint(pen).bytes;
    }
  } else {
    cursorShown = last->cursorVisible;
    const CursorPlace start = clippedCursor(*last, visible);
    pen.cursor = start;
    const Shown shown = shownOf(last->cells);
    Painter::Painted changes = Painter{next, shown, visible, size.columns, traits}.paint(pen);
    if (clearsInColour(size, traits) && !changes.bytes.empty()) {
      // A screen that becomes mostly blank is cheaper cleared and written anew.
      const std::uint8_t fill = commonestBlank(next, visible);
      Pen cleared{start, fill};
      const Shown blank = allBlank(fill);
      Painter::Painted fresh = Painter{next, blank, visible, size.columns, traits}.paint(cleared);
      fresh.bytes = renditionChange(std::nullopt, fill) + std::string(kEraseDisplay) + fresh.bytes;
      fresh.rows = visible.rows;
      if (fresh.bytes.size() < changes.bytes.size()) {
        changes = std::move(fresh);
        pen = cleared;
      }
    }
    // A visible cursor would be seen running over changes on several rows; within one row it
    // only jumps there and back.
    if (cursorShown && changes.rows > 1) {
      out += kCursorHidden;
      cursorShown = false;
    }
    out += changes.bytes;
  }
  const CursorPlace cursor = clippedCursor(next, visible);
  out += Painter{next, {}, visible, size.columns, traits}.move(pen, cursor.row, cursor.column);
  if (cursorShown != next.cursorVisible) out += next.cursorVisible ? kCursorShown : kCursorHidden;
  return out;
}

std::string enterBytes() {
  // Line feeds and relative moves stop at a scroll region's margins, which a program cut short
  // may have left set.
  return std::string(kWholeScreenScrolls) + std::string(kAutowrapOff);
}

std::string leaveBytes(const Frame& frame, TerminalSize size) {
  std::string out;
  out += kResetRendition;
  out += kAutowrapOn;
  out += cursorPosition(clippedCursor(frame, visibleOf(size)));
  out += kCursorShown;
  return out;
}

std::string Renderer::present(const Frame& next) {
  std::string bytes = renderFrame(last_, next, size_, traits_);
  last_ = next;
  return bytes;
}

void Renderer::resize(TerminalSize size) {
  size_ = size;
  last_.reset();
}

}  // namespace ridizudi
