#include "plain_encoding.h"

#include <optional>
#include <string>

#include "platform/cursor_move.h"
#include "platform/rendition.h"
#include "text/codepage.h"

namespace ridizudi::bench {

namespace {

constexpr std::size_t kEraseDisplay = 4;   // CSI 2 J
constexpr std::size_t kEraseToRowEnd = 3;  // CSI K
constexpr std::size_t kCursorMode = 6;     // CSI ? 25 h or l

std::size_t indexOf(int row, int column) {
  return static_cast<std::size_t>(row - 1) * kColumns + (column - 1);
}

struct Encoder {
  TerminalTraits traits;
  std::optional<std::uint8_t> pen;
  std::size_t bytes = 0;

  bool erasable(Cell cell) const {
    return glyphOf(CodePage::k437, cell.code) == U' ' &&
           erasedCellsLook(lookOf(cell.attribute, traits), traits);
  }

  void rendition(std::uint8_t attribute) {
    bytes += renditionChange(pen, attribute, traits).size();
    pen = attribute;
  }

  using Shown = std::vector<std::optional<Cell>>;

  void row(const Shown& shown, const Frame& next, int row) {
    const auto needed = [&](int column) {
      return shown[indexOf(row, column)] != next.cells[indexOf(row, column)];
    };
    const auto cell = [&](int column) { return next.cells[indexOf(row, column)]; };
    int first = 0;
    int lastNeeded = 0;
    int lastGlyph = 0;
    for (int column = 1; column <= kColumns; ++column) {
      if (!needed(column)) continue;
      if (first == 0) first = column;
      lastNeeded = column;
      if (!erasable(cell(column))) lastGlyph = column;
    }
    if (first == 0) return;
    // Blanks after the last glyph: one EL where the row ends in one run of them.
    bool tailOfOneBlank = lastNeeded > lastGlyph;
    for (int column = lastGlyph + 1; column <= kColumns && tailOfOneBlank; ++column) {
      tailOfOneBlank = cell(column) == cell(lastGlyph + 1);
    }
    const int written = tailOfOneBlank ? lastGlyph : lastNeeded;
    // Cells the terminal already shows are passed by CUP where that is shorter than writing them.
    int at = 0;
    for (int column = first; column <= written; ++column) {
      if (!needed(column)) continue;
      const std::size_t jump = cursorPosition({row, column}).size();
      if (at != 0 && static_cast<std::size_t>(column - at) <= jump) {
        for (; at < column; ++at) {
          rendition(cell(at).attribute);
          bytes += glyphUtf8(CodePage::k437, cell(at).code).size();
        }
      } else {
        bytes += jump;
      }
      rendition(cell(column).attribute);
      bytes += glyphUtf8(CodePage::k437, cell(column).code).size();
      at = column + 1;
    }
    if (tailOfOneBlank && at != written + 1) bytes += cursorPosition({row, written + 1}).size();
    if (tailOfOneBlank) {
      rendition(cell(written + 1).attribute);
      bytes += kEraseToRowEnd;
    }
  }

  void screen(const std::optional<Frame>& last, const Frame& next) {
    const Cell fill{kBlank, kNormalAttribute};
    const bool fillErases = erasable(fill);
    std::size_t changed = 0;
    std::size_t unlikeFill = 0;
    for (std::size_t at = 0; at < next.cells.size(); ++at) {
      if (!last || last->cells[at] != next.cells[at]) ++changed;
      // When the fill cannot be erased every cell counts, so unlikeFill is never below changed and
      // only the first frame clears.
      if (!fillErases || next.cells[at] != fill) ++unlikeFill;
    }
    Shown shown(next.cells.size());
    if (!last || unlikeFill < changed) {
      if (fillErases) {
        rendition(fill.attribute);
        shown.assign(next.cells.size(), fill);
      } else {
        bytes += renditionChange(std::nullopt, kNormalAttribute, traits).size();
        // The pen is unknown again and shown stays empty, so every cell is written.
        pen.reset();
      }
      bytes += kEraseDisplay;
    } else {
      for (std::size_t at = 0; at < next.cells.size(); ++at) shown[at] = last->cells[at];
    }
    for (int r = 1; r <= kRows; ++r) row(shown, next, r);
    bytes += cursorPosition({next.cursorRow, next.cursorColumn}).size();
    const bool wasVisible = last && last->cursorVisible;
    if (!last) bytes += kCursorMode;  // hidden while the first screen is drawn
    // A visible cursor on the first screen costs two sequences, 12 bytes: hidden, then shown.
    if (next.cursorVisible != (last ? wasVisible : false)) bytes += kCursorMode;
  }
};

}  // namespace

std::size_t plainEncodingBytes(const std::vector<Frame>& frames, const TerminalTraits& traits) {
  Encoder encoder{traits, std::nullopt, 0};
  std::optional<Frame> last;
  for (const Frame& frame : frames) {
    encoder.screen(last, frame);
    last = frame;
  }
  return encoder.bytes;
}

}  // namespace ridizudi::bench
