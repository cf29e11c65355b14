#include "platform/cursor_move.h"

namespace ridizudi {

namespace {

constexpr std::string_view kCsi = "\x1b[";  // control sequence introducer
constexpr char kCursorPositionFinal = 'H';  // CSI row ; column H: cursor position (CUP)
constexpr char kCursorUpFinal = 'A';        // CSI n A: n rows up (CUU)
constexpr char kCursorDownFinal = 'B';      // CSI n B: n rows down (CUD)
constexpr char kCursorForwardFinal = 'C';   // CSI n C: n columns right (CUF)
constexpr char kCursorBackFinal = 'D';      // CSI n D: n columns left (CUB)
constexpr char kCarriageReturn = '\r';      // to column 1 of the row
constexpr char kLineFeed = '\n';            // one row down (never from the last row here)

// CSI n F, with n left out where it is 1, the default.
std::string relative(int count, char final) {
  std::string out(kCsi);
  if (count != 1) out += std::to_string(count);
  out += final;
  return out;
}

std::string vertical(int fromRow, int toRow) {
  if (toRow == fromRow) return {};
  return toRow > fromRow ? relative(toRow - fromRow, kCursorDownFinal)
                         : relative(fromRow - toRow, kCursorUpFinal);
}

std::string horizontal(int fromColumn, int toColumn) {
  if (toColumn == fromColumn) return {};
  return toColumn > fromColumn ? relative(toColumn - fromColumn, kCursorForwardFinal)
                               : relative(fromColumn - toColumn, kCursorBackFinal);
}

void keepShorter(std::string& best, std::string candidate) {
  if (candidate.size() < best.size()) best = std::move(candidate);
}

}  // namespace

std::string cursorPosition(CursorPlace to) {
  std::string out(kCsi);
  if (to.row != 1 || to.column != 1) out += std::to_string(to.row);
  if (to.column != 1) {
    out += ';';
    out += std::to_string(to.column);
  }
  out += kCursorPositionFinal;
  return out;
}

std::string cheapestMove(CursorPlace from, CursorPlace to,
                         std::optional<std::string_view> rewrite) {
  if (from == to) return {};
  std::string best = cursorPosition(to);
  if (from.row == 0) return best;
  if (from.column != 0) {
    keepShorter(best, vertical(from.row, to.row) + horizontal(from.column, to.column));
    if (rewrite && from.row == to.row && from.column < to.column) {
      keepShorter(best, std::string(*rewrite));
    }
  }
  std::string fromLineStart(1, kCarriageReturn);
  if (to.row > from.row) {
    fromLineStart.append(static_cast<std::size_t>(to.row - from.row), kLineFeed);
  } else {
    fromLineStart += vertical(from.row, to.row);
  }
  fromLineStart += horizontal(1, to.column);
  keepShorter(best, std::move(fromLineStart));
  return best;
}

}  // namespace ridizudi
