// What the terminal named by TERM can do beyond the moves every terminal here has, and how the
// program is asked to colour it: one value, read once at the start, handed to the renderer and
// the speaker.
#pragma once

namespace ridizudi {

struct TerminalTraits {
  // SGR colours are understood; without them only reverse video and blink are.
  bool colour = true;
  // Erasing (ED, EL, ECH) fills the cells with the current background colour, not the default.
  bool backColourErase = false;
  // ECH (erase characters) is understood.
  bool eraseChars = false;
  // The bell's pitch and length can be set (the Linux virtual console), so a beep is a tone.
  bool pitchedBell = false;
  // Asked for by the user, not a trait of the terminal: the exact PC palette in place of the
  // terminal's own default colours for the normal and the bar colours.
  bool pcColours = false;
  friend bool operator==(TerminalTraits, TerminalTraits) = default;
};

// The traits of the terminal family that `term` names; colour and nothing else for an unknown,
// empty or absent name.
TerminalTraits terminalTraitsFor(const char* term);

}  // namespace ridizudi
