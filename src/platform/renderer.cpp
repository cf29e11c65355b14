#include "platform/renderer.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/cursor_move.h"
#include "platform/rendition.h"
#include "text/codepage.h"

namespace ridizudi {

namespace {

constexpr std::string_view kCsi = "\x1b[";                  // control sequence introducer
constexpr std::string_view kEraseDisplay = "\x1b[2J";       // ED: blank the whole display
constexpr std::string_view kEraseToRowEnd = "\x1b[K";       // EL: blank from the cursor to row end
constexpr char kEraseCharsFinal = 'X';                      // CSI n X: blank n cells (ECH)
constexpr std::string_view kResetRendition = "\x1b[m";      // default colours, no blink
constexpr std::string_view kWholeScreenScrolls = "\x1b[r";  // DECSTBM: no scroll region left
constexpr std::string_view kAutowrapOff = "\x1b[?7l";  // the last column neither wraps nor scrolls
constexpr std::string_view kAutowrapOn = "\x1b[?7h";   // the terminal's usual line wrap
constexpr std::string_view kCursorHidden = "\x1b[?25l";  // hide the cursor
constexpr std::string_view kCursorShown = "\x1b[?25h";   // show the cursor
constexpr std::string_view kNewLine =
    "\r\n";  // to column 1 of the row below, scrolling at the bottom
constexpr std::string_view kLineFeed = "\n";  // the same from column 1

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

// What the terminal shows in each cell of the model's visible part; nullopt where not known.
using Shown = std::array<std::optional<Cell>, std::tuple_size_v<Cells>>;

Shown shownOf(const Cells& cells) {
  Shown shown;
  std::copy(cells.begin(), cells.end(), shown.begin());
  return shown;
}

// Where the terminal's cursor stands and which attribute its pen gives (nullopt: not known).
struct Pen {
  CursorPlace cursor;
  std::optional<std::uint8_t> rendition;
};

// The next frame on this terminal: its cells, what an erase can give, and the cheapest moves.
struct Layout {
  const Frame& next;
  Visible visible;
  TerminalSize size;
  TerminalTraits traits;

  const Cell& cell(int row, int column) const { return next.cells[indexOf(row, column)]; }

  // A cell that an erase gives: a blank glyph in a look that the erase fills with.
  bool erasable(Cell cell) const {
    return glyphOf(next.page, cell.code) == U' ' &&
           erasedCellsLook(lookOf(cell.attribute, traits), traits);
  }

  // An erase in this attribute may also reach the cells of a larger terminal beyond the model:
  // only the terminal's own default colours leave them as they were before the program drew.
  bool fillsBeyondTheModel(std::uint8_t attribute) const {
    return lookOf(attribute, traits) == Look{};
  }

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
      appendUtf8(rewrite, glyphOf(next.page, shownCell.code));
    }
    return cheapestMove(from, to, rewrite);
  }

  // The attribute an ED should fill with: that of most erasable cells the terminal can show, the
  // normal colours where there are none; nullopt where no erase gives a cell of the model.
  std::optional<std::uint8_t> clearFill() const {
    std::array<int, 256> counts{};
    const bool fits = size.rows <= kRows && size.columns <= kColumns;
    for (int row = 1; row <= visible.rows; ++row) {
      for (int column = 1; column <= visible.columns; ++column) {
        const Cell blank = cell(row, column);
        if (erasable(blank) && (fits || fillsBeyondTheModel(blank.attribute))) {
          ++counts[blank.attribute];
        }
      }
    }
    const auto commonest = std::max_element(counts.begin(), counts.end());
    if (*commonest > 0) return static_cast<std::uint8_t>(commonest - counts.begin());
    const Cell normal{kBlank, kNormalAttribute};
    if (erasable(normal) && (fits || fillsBeyondTheModel(normal.attribute)))
      return kNormalAttribute;
    return std::nullopt;
  }
};

std::string eraseChars(int count) {
  std::string out(kCsi);
  if (count != 1) out += std::to_string(count);
  out += kEraseCharsFinal;
  return out;
}

// Writes the cells of the next frame that the terminal does not show yet, row by row, keeping
// the pen, so that each move and each rendition is written only where it is needed and in its
// cheapest form.
struct Painter {
  const Layout& layout;
  const Shown& shown;

  bool needs(int row, int column) const {
    const std::size_t index = indexOf(row, column);
    return shown[index] != layout.next.cells[index];
  }

  const Cell& cell(int row, int column) const { return layout.cell(row, column); }

  void moveTo(std::string& out, Pen& pen, int row, int column) const {
    out += layout.move(pen, row, column);
    pen.cursor = {row, column};
  }

  void setRendition(std::string& out, Pen& pen, std::uint8_t attribute) const {
    out += renditionChange(pen.rendition, attribute, layout.traits);
    pen.rendition = attribute;
  }

  // With autowrap off the cursor stays on the last column; call that column not known.
  CursorPlace after(int row, int column) const {
    return {row, column < layout.size.columns ? column + 1 : 0};
  }

  void write(std::string& out, Pen& pen, int row, int column) const {
    moveTo(out, pen, row, column);
    setRendition(out, pen, cell(row, column).attribute);
    appendUtf8(out, glyphOf(layout.next.page, cell(row, column).code));
    pen.cursor = after(row, column);
  }

  int nextNeeded(int row, int from, int last) const {
    for (int column = from + 1; column <= last; ++column) {
      if (needs(row, column)) return column;
    }
    return 0;
  }

  // At a needed erasable cell: the last column of the run of blanks that an ECH there should
  // blank, or 0 where writing the blanks out is as cheap.
  int eraseRunEnd(int row, int column, int last) const {
    const Cell blank = cell(row, column);
    if (!layout.traits.eraseChars || !layout.erasable(blank)) return 0;
    int end = column;
    for (int c = column + 1; c <= last && cell(row, c) == blank; ++c) {
      if (needs(row, c)) end = c;
    }
    if (end == column) return 0;
    const int following = nextNeeded(row, end, last);
    const Pen erased{{row, column}, blank.attribute};
    const Pen written{after(row, end), blank.attribute};
    const std::size_t byErase = eraseChars(end - column + 1).size() +
                                (following ? layout.move(erased, row, following).size() : 0);
    const std::size_t byWriting = static_cast<std::size_t>(end - column + 1) +
                                  (following ? layout.move(written, row, following).size() : 0);
    return byErase < byWriting ? end : 0;
  }

  // The needed cells of columns first to last, written or blanked by ECH.
  void paintCells(std::string& out, Pen& pen, int row, int first, int last) const {
    for (int column = first; column <= last; ++column) {
      if (!needs(row, column)) continue;
      const int eraseEnd = eraseRunEnd(row, column, last);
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
  // An EL blanks up to the terminal's last column, so on a wider terminal it reaches the cells
  // right of the model too.
  int blankTailStart(int row) const {
    const int columns = layout.visible.columns;
    const Cell last = cell(row, columns);
    if (!layout.erasable(last)) return 0;
    if (layout.size.columns > kColumns && !layout.fillsBeyondTheModel(last.attribute)) return 0;
    int start = columns;
    while (start > 1 && cell(row, start - 1) == last) --start;
    return start;
  }

  void paintRow(std::string& out, Pen& pen, int row) const {
    const int columns = layout.visible.columns;
    const int first = nextNeeded(row, 0, columns);
    if (first == 0) return;
    Pen written = pen;
    std::string byWriting;
    paintCells(byWriting, written, row, first, columns);
    const int tail = blankTailStart(row);
    const int erasedFrom = tail ? nextNeeded(row, tail - 1, columns) : 0;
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

  int paint(std::string& out, Pen& pen) const {
    int rows = 0;  // how many rows have changes
    for (int row = 1; row <= layout.visible.rows; ++row) {
      const std::size_t before = out.size();
      paintRow(out, pen, row);
      if (out.size() != before) ++rows;
    }
    return rows;
  }
};

// The bytes of a present and the pen they leave.
struct Painted {
  std::string bytes;
  Pen pen;
  int rows = 0;  // how many rows have changes
};

// The first of the two ways to the next frame: write what differs from the last one.
Painted paintChanges(const Layout& layout, const Frame& last, std::optional<std::uint8_t> pen) {
  Painted painted;
  painted.pen = {clippedCursor(last, layout.visible), pen};
  const Shown shown = shownOf(last.cells);
  painted.rows = Painter{layout, shown}.paint(painted.bytes, painted.pen);
  return painted;
}

// The other: one clear, then every cell that the clear does not give. With a fill the clear is in
// its colours and the pen keeps them; without one it is in the default colours, which show no
// cell of the model.
Painted clearAndPaint(const Layout& layout, std::optional<std::uint8_t> fill, Pen pen) {
  Painted painted;
  painted.pen.cursor = pen.cursor;  // an ED does not move the cursor
  Shown shown;
  if (fill) {
    painted.bytes = renditionChange(pen.rendition, *fill, layout.traits);
    painted.pen.rendition = fill;
    shown.fill(Cell{kBlank, *fill});
  } else {
    painted.bytes = kResetRendition;
  }
  painted.bytes += kEraseDisplay;
  Painter{layout, shown}.paint(painted.bytes, painted.pen);
  painted.rows = layout.visible.rows;
  return painted;
}

// What a look at the cells tells of the two ways before either is painted, so that a screen is
// painted once where one way is sure to be the shorter.
struct Estimate {
  std::size_t blankingAtMost = 0;  // the changes' bytes for the cells that become the fill
  std::size_t repaintAtLeast = 0;  // the clear's bytes for the cells that stay, not the fill
  std::size_t changesAtLeast = 0;  // the changes' bytes in all
};

Estimate estimate(const Layout& layout, const Frame& last, std::uint8_t fill) {
  constexpr std::size_t kLongestMove = 8;  // CSI 25 ; 80 H
  constexpr std::size_t kShortestErase = 3;
  const Cell blank{kBlank, fill};
  Estimate estimate;
  for (int row = 1; row <= layout.visible.rows; ++row) {
    std::size_t run = 0;  // cells becoming the fill, side by side
    const auto endRun = [&] {
      if (run == 0) return;
      // Reached and left by a move each, the blanks written out at worst, erased at best.
      estimate.blankingAtMost += run + 2 * kLongestMove;
      estimate.changesAtLeast += std::min(run, kShortestErase);
      run = 0;
    };
    for (int column = 1; column <= layout.visible.columns; ++column) {
      const Cell was = last.cells[indexOf(row, column)];
      const Cell now = layout.cell(row, column);
      if (now == blank && was != now) {
        ++run;
        continue;
      }
      endRun();
      if (was != now && !layout.erasable(now)) ++estimate.changesAtLeast;
      if (was == now && now != blank) ++estimate.repaintAtLeast;
    }
    endRun();
  }
  return estimate;
}

}  // namespace

Frame frameOf(const TextScreen& screen) {
  return {screen.cells(), screen.cursorRow(), screen.cursorColumn(), screen.cursorVisible(),
          screen.codePage()};
}

Rendered renderFrameFrom(const std::optional<Frame>& last, std::optional<std::uint8_t> pen,
                         const Frame& next, TerminalSize size, TerminalTraits traits) {
  const Layout layout{next, visibleOf(size), size, traits};
  const std::optional<std::uint8_t> fill = layout.clearFill();
  std::string out;
  Painted painted;
  bool cursorShown = false;
  // In another code page the same codes may show other glyphs: the terminal is drawn anew.
  if (!last || last->page != next.page) {
    // The terminal's content, cursor and pen are not known.
    out += kCursorHidden;
    painted = clearAndPaint(layout, fill, Pen{});
  } else {
    cursorShown = last->cursorVisible;
    // A screen that becomes mostly blank is cheaper cleared and written anew; the changes are
    // painted unless the clear is sure to be shorter, the clear unless the changes are.
    const Estimate guess = fill ? estimate(layout, *last, *fill) : Estimate{};
    const bool clearMayWin =
        fill && guess.blankingAtMost > kEraseDisplay.size() + guess.repaintAtLeast;
    std::optional<Painted> cleared;
    if (clearMayWin) {
      cleared = clearAndPaint(layout, fill, {clippedCursor(*last, layout.visible), pen});
    }
    if (!cleared || guess.changesAtLeast < cleared->bytes.size()) {
      painted = paintChanges(layout, *last, pen);
    }
    if (cleared && (guess.changesAtLeast >= cleared->bytes.size() ||
                    cleared->bytes.size() < painted.bytes.size())) {
      painted = std::move(*cleared);
    }
    // A visible cursor would be seen running over changes on several rows; within one row it
    // only jumps there and back.
    if (cursorShown && painted.rows > 1) {
      out += kCursorHidden;
      cursorShown = false;
    }
  }
  out += painted.bytes;
  const CursorPlace cursor = clippedCursor(next, layout.visible);
  out += layout.move(painted.pen, cursor.row, cursor.column);
  if (cursorShown != next.cursorVisible) out += next.cursorVisible ? kCursorShown : kCursorHidden;
  return {out, painted.pen.rendition};
}

std::string renderFrame(const std::optional<Frame>& last, const Frame& next, TerminalSize size,
                        TerminalTraits traits) {
  return renderFrameFrom(last, std::nullopt, next, size, traits).bytes;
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

namespace {

// A row of the model that shows something in its first `columns` cells: a glyph, or a colour
// other than the normal ones.
bool holdsSomething(const Frame& frame, int row, int columns) {
  for (int column = 1; column <= columns; ++column) {
    const Cell cell = frame.cells[indexOf(row, column)];
    if (glyphOf(frame.page, cell.code) != U' ' || cell.attribute != kNormalAttribute) return true;
  }
  return false;
}

// Gives the pen the terminal's default colours, unless it has them already.
std::string toDefaultColours(std::optional<Look>& pen) {
  if (pen == Look{}) return {};
  pen = Look{};
  return std::string(kResetRendition);
}

// How many of a row's first cells a line writes: up to the last one that a row scrolled in
// blank in the terminal's default colours does not already show.
int cellsToWrite(const Frame& frame, int row, int columns, TerminalTraits traits) {
  int used = columns;
  while (used > 0) {
    const Cell cell = frame.cells[indexOf(row, used)];
    if (glyphOf(frame.page, cell.code) != U' ' || lookOf(cell.attribute, traits) != Look{}) break;
    --used;
  }
  return used;
}

}  // namespace

std::string closingBytes(const Frame& frame, TerminalSize size, TerminalTraits traits,
                         std::optional<std::uint8_t> pen) {
  const Visible visible = visibleOf(size);
  int lastHolding = 0;
  for (int row = visible.rows + 1; row <= kRows; ++row) {
    if (holdsSomething(frame, row, kColumns)) lastHolding = row;
  }
  // The pen as a look: after a reset it has the default colours, which with the PC colours are
  // no attribute's.
  std::optional<Look> look;
  if (pen) look = lookOf(*pen, traits);
  std::string out;
  if (lastHolding != 0) {
    // The rows below the terminal's last one go out as lines under it, the terminal scrolling
    // them into view, and the cursor ends on a fresh row for the shell's prompt.
    out += cheapestMove(clippedCursor(frame, visible), {visible.rows, 1});
    bool atRowStart = true;
    for (int row = visible.rows + 1; row <= lastHolding + 1; ++row) {
      const int written =
          row <= lastHolding ? cellsToWrite(frame, row, visible.columns, traits) : 0;
      // A line feed at the bottom may scroll in a row blanked in the pen's colours (terminals
      // differ there, whatever their entries say): unless the row is written across the
      // terminal's width, the pen takes the default colours first.
      if (written < size.columns) out += toDefaultColours(look);
      out += atRowStart ? kLineFeed : kNewLine;
      for (int column = 1; column <= written; ++column) {
        const Cell cell = frame.cells[indexOf(row, column)];
        const Look cellLook = lookOf(cell.attribute, traits);
        out += lookChange(look, cellLook, traits);
        look = cellLook;
        appendUtf8(out, glyphOf(frame.page, cell.code));
      }
      atRowStart = written == 0;
    }
  } else {
    // The shell's prompt writes from the cursor on: it goes below the last row at or under it
    // that shows something, a line feed scrolling when that row is the terminal's last.
    const CursorPlace cursor = clippedCursor(frame, visible);
    int lastShown = 0;
    for (int row = cursor.row; row <= visible.rows; ++row) {
      if (holdsSomething(frame, row, visible.columns)) lastShown = row;
    }
    if (lastShown == visible.rows) {
      out += cheapestMove(cursor, {visible.rows, 1});
      out += toDefaultColours(look);  // the row scrolled in may take the pen's colours
      out += kLineFeed;
    } else if (lastShown != 0) {
      out += cheapestMove(cursor, {lastShown + 1, 1});
    }
  }
  out += toDefaultColours(look);
  out += kAutowrapOn;
  if (!frame.cursorVisible) out += kCursorShown;
  return out;
}

std::string Renderer::present(const Frame& next) {
  Rendered rendered = renderFrameFrom(last_, pen_, next, size_, traits_);
  last_ = next;
  pen_ = rendered.pen;
  return std::move(rendered.bytes);
}

void Renderer::resize(TerminalSize size) {
  size_ = size;
  last_.reset();
  pen_.reset();
}

std::string Renderer::closing() const {
  return closingBytes(last_.value_or(Frame{}), size_, traits_, pen_);
}

}  // namespace ridizudi
