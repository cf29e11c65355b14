// The shortest bytes that take the terminal's cursor from where it stands to a cell.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ridizudi {

// A cursor place on the terminal, 1-based; 0 where the row or the column is not known (a column
// is not known after a write into the terminal's last one, since terminals differ there).
struct CursorPlace {
  int row = 0;
  int column = 0;
  friend bool operator==(CursorPlace, CursorPlace) = default;
};

// CUP to `to`, in its shortest form.
std::string cursorPosition(CursorPlace to);

// The cheapest of: nothing (already there), CUP, CR with line feeds and CUF, the relative moves
// (CUU, CUD, CUF, CUB), or writing `rewrite` again: the bytes of the cells from `from` up to
// `to` on the same row, given only where writing them leaves the screen as it is. `to` is known.
// Line feeds are written only after a CR, so a terminal that adds a CR to each of them (ONLCR)
// ends in the same place.
std::string cheapestMove(CursorPlace from, CursorPlace to,
                         std::optional<std::string_view> rewrite = std::nullopt);

}  // namespace ridizudi
