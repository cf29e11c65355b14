#include "support/vterm_screen.h"

#include <vterm.h>

#include <stdexcept>

#include "text/codepage.h"

namespace ridizudi::testing {

namespace {

constexpr int kPaletteColours = 16;

}  // namespace

// What libvterm calls back with the VtermScreen as its user data, and what reads its state.
struct VtermInternals {
  static int setTermProp(VTermProp prop, VTermValue* value, void* user) {
    if (prop == VTERM_PROP_CURSORVISIBLE) {
      static_cast<VtermScreen*>(user)->cursorVisible_ = value->boolean != 0;
    }
    return 1;
  }
  // A colour as its palette index; an RGB colour is matched against the 16 palette entries.
  static int paletteIndex(const VtermScreen& self, VTermColor color, bool background) {
    // Tested first because libvterm marks a default colour with a flag beside an ordinary colour
    // value, which could otherwise be matched against the palette.
    if (background ? VTERM_COLOR_IS_DEFAULT_BG(&color) : VTERM_COLOR_IS_DEFAULT_FG(&color)) {
      return -1;
    }
    if (VTERM_COLOR_IS_INDEXED(&color)) return color.indexed.idx;
    const VTermState* state = vterm_obtain_state(self.vterm_);
    for (int index = 0; index < kPaletteColours; ++index) {
      VTermColor entry;
      vterm_state_get_palette_color(state, index, &entry);
      if (vterm_color_is_equal(&entry, &color)) return index;
    }
    throw std::runtime_error("a colour outside the 16-colour palette");
  }
  static VTermScreenCell cell(const VtermScreen& self, int row, int column) {
    if (row < 1 || row > self.rows_ || column < 1 || column > self.columns_) {
      throw std::out_of_range("a cell outside the terminal");
    }
    VTermScreenCell cell;
    vterm_screen_get_cell(self.screen_, VTermPos{row - 1, column - 1}, &cell);
    return cell;
  }
  // The slots go by position, and the fourth is the property change. libvterm keeps a pointer to
  // this table, so it has to be static.
  static constexpr VTermScreenCallbacks kCallbacks = {nullptr, nullptr, nullptr, &setTermProp,
                                                      nullptr, nullptr, nullptr, nullptr};
};

VtermScreen::VtermScreen(int rows, int columns, EraseColour erase)
    : rows_(rows), columns_(columns), erase_(erase), vterm_(vterm_new(rows, columns)) {
  if (vterm_ == nullptr) throw std::runtime_error("vterm_new failed");
  vterm_set_utf8(vterm_, 1);
  screen_ = vterm_obtain_screen(vterm_);
  // Registered before the reset so that properties set by the reset reach the callback too.
  // libvterm keeps `this`, so the object must stay at one address.
  vterm_screen_set_callbacks(screen_, &VtermInternals::kCallbacks, this);
  vterm_screen_reset(screen_, 1);
}

VtermScreen::~VtermScreen() {
  // This frees the screen as well, which belongs to the VTerm.
  vterm_free(vterm_);
}

// libvterm always erases in the pen's background, and fills a row that a line feed scrolls in
// with it too. A terminal without back-colour erase is emulated by resetting the background
// around each ED, EL, ECH and line feed and restoring it after, so its blanked cells show the
// default colours. (The renderer never inserts or deletes, the other operations that fill
// cells.) A sequence is taken whole within one feed.
void VtermScreen::feed(std::string_view bytes) {
  if (erase_ == EraseColour::Background) {
    write(bytes);
    return;
  }
  // Everything before this offset has already gone to libvterm.
  std::size_t written = 0;
  const auto inDefaultBackground = [&](std::size_t at, std::size_t end) {
    // The text before the erase must go in first, as it may change the pen; only then is the
    // background to restore the right one.
    write(bytes.substr(written, at - written));
    const std::string background = backgroundRendition();
    write("\x1b[49m");
    write(bytes.substr(at, end + 1 - at));
    write(background);
    written = end + 1;
  };
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (bytes[at] == '\n') {
      inDefaultBackground(at, at);
      continue;
    }
    if (bytes[at] != '\x1b' || at + 1 >= bytes.size() || bytes[at + 1] != '[') continue;
    // Skips parameter and intermediate bytes to reach the final byte: in ESC [ 2 J, with ESC at 0,
    // `end` stops at 3.
    std::size_t end = at + 2;
    while (end < bytes.size() && bytes[end] >= 0x20 && bytes[end] <= 0x3f) ++end;
    // An unfinished sequence is left to the last write, which passes it on unchanged.
    if (end >= bytes.size()) break;
    // With a marker such as '?' the same final letter means another command, so the sequence
    // passes unchanged.
    const bool privateMarker = end > at + 2 && bytes[at + 2] >= '<' && bytes[at + 2] <= '?';
    const char final = bytes[end];
    if (!privateMarker && (final == 'J' || final == 'K' || final == 'X')) {
      inDefaultBackground(at, end);
    }
    // The loop's own step then moves past the final byte.
    at = end;
  }
  write(bytes.substr(written));
}

void VtermScreen::write(std::string_view bytes) {
  if (bytes.empty()) return;
  vterm_input_write(vterm_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

std::string VtermScreen::backgroundRendition() const {
  VTermValue value;
  vterm_state_get_penattr(vterm_obtain_state(vterm_), VTERM_ATTR_BACKGROUND, &value);
  if (VTERM_COLOR_IS_DEFAULT_BG(&value.color)) return "\x1b[49m";
  VTermColor colour = value.color;
  // Keeps the form the colour was set in: index 4 gives ESC [ 48;5;4 m, and an RGB colour its
  // three components.
  if (VTERM_COLOR_IS_INDEXED(&colour)) {
    return "\x1b[48;5;" + std::to_string(colour.indexed.idx) + "m";
  }
  return "\x1b[48;2;" + std::to_string(colour.rgb.red) + ";" + std::to_string(colour.rgb.green) +
         ";" + std::to_string(colour.rgb.blue) + "m";
}

void VtermScreen::resize(int rows, int columns) {
  // The range check on cell reads uses these, so they must change together with libvterm's size.
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(vterm_, rows, columns);
  vterm_screen_flush_damage(screen_);
}

char32_t VtermScreen::codePoint(int row, int column) const {
  const VTermScreenCell cell = VtermInternals::cell(*this, row, column);
  return cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
}

std::string VtermScreen::text(int row, int column) const {
  const VTermScreenCell cell = VtermInternals::cell(*this, row, column);
  std::string out;
  if (cell.chars[0] == 0) return " ";
  // A cell may hold a base character with combining marks. A full array has no ending zero, hence
  // the limit.
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
    appendUtf8(out, static_cast<char32_t>(cell.chars[i]));
  }
  return out;
}

int VtermScreen::foreground(int row, int column) const {
  const VTermScreenCell cell = VtermInternals::cell(*this, row, column);
  return VtermInternals::paletteIndex(*this, cell.fg, false);
}

int VtermScreen::background(int row, int column) const {
  const VTermScreenCell cell = VtermInternals::cell(*this, row, column);
  return VtermInternals::paletteIndex(*this, cell.bg, true);
}

bool VtermScreen::blink(int row, int column) const {
  const VTermScreenCell cell = VtermInternals::cell(*this, row, column);
  return cell.attrs.blink != 0;
}

bool VtermScreen::reverse(int row, int column) const {
  const VTermScreenCell cell = VtermInternals::cell(*this, row, column);
  return cell.attrs.reverse != 0;
}

int VtermScreen::cursorRow() const {
  VTermPos position;
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return position.row + 1;
}

int VtermScreen::cursorColumn() const {
  VTermPos position;
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return position.col + 1;
}

std::string VtermScreen::rowText(int row) const {
  // Only characters count here, so a blank with a coloured background is trimmed too; an all-blank
  // row ends at 0 and gives an empty string.
  int used = columns_;
  while (used > 0 && codePoint(row, used) == U' ') --used;
  std::string out;
  for (int column = 1; column <= used; ++column) out += text(row, column);
  return out;
}

std::string VtermScreen::screenText() const {
  std::string out;
  std::size_t keptLength = 0;
  for (int row = 1; row <= rows_; ++row) {
    const std::string line = rowText(row);
    out += line;
    out += '\n';
    // Marks the end of the last row with text: "a", an empty row and "b" keep 5 bytes, and a blank
    // screen keeps 0.
    if (!line.empty()) keptLength = out.size();
  }
  out.resize(keptLength);
  return out;
}

}  // namespace ridizudi::testing
