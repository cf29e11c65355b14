// What the terminal named by TERM can do beyond the moves and colours every terminal here has.
#pragma once

namespace ridizudi {

struct TerminalTraits {
  // Erasing (ED, EL, ECH) fills the cells with the current background colour, not the default.
  bool backColourErase = false;
  // ECH (erase characters) is understood.
  bool eraseChars = false;
  friend bool operator==(TerminalTraits, TerminalTraits) = default;
};

// The traits of the terminal family that `term` names; none for an unknown, empty or absent name.
TerminalTraits terminalTraitsFor(const char* term);

}  // namespace ridizudi
