#include "platform/terminal_traits.h"

#include <array>
#include <string_view>

namespace ridizudi {

namespace {

// How the traits are known: a table of TERM families, each as its terminfo entry describes it
// (the colors number, the bce flag, the ech string, the console's bell escapes). Reading terminfo
// itself would bring in a library for a few flags, and would trust entries that a user's system
// may lack or get wrong; the families below are the terminals the program meets over ssh, on
// consoles and on serial lines, and any other name gets the safe default: colours but no erase in
// colour, so blanks are written out as cells, which is right on every terminal, only longer. A
// name is of the first family whose name it is or starts with, followed by a hyphen:
// "xterm-256color" is an xterm, "xtermish" is of no family.
struct Family {
  std::string_view name;
  TerminalTraits traits;
};

constexpr TerminalTraits kColourWith(bool backColourErase, bool eraseChars) {
  return {.colour = true, .backColourErase = backColourErase, .eraseChars = eraseChars};
}

constexpr TerminalTraits kNoColour{.colour = false};

constexpr std::array kFamilies = {
    // kitty names itself after xterm but erases in the default colour; its entry has no bce.
    Family{"xterm-kitty", kColourWith(false, true)},
    // An xterm run without colour; its entry has neither colour nor bce nor ech.
    Family{"xterm-mono", kNoColour},
    Family{"xterm", kColourWith(true, true)},
    Family{"linux",
           {.colour = true, .backColourErase = true, .eraseChars = true, .pitchedBell = true}},
    Family{"rxvt-unicode", kColourWith(true, true)},
    Family{"rxvt", kColourWith(true, false)},
    // The DEC terminals have reverse video and blink but no colour; the VT220 erases characters.
    Family{"vt52", kNoColour},
    Family{"vt100", kNoColour},
    Family{"vt102", kNoColour},
    Family{"vt220", {.colour = false, .eraseChars = true}},
    // ansi has the eight colours.
    Family{"ansi", kColourWith(false, true)},
    // GNU screen and tmux erase in the default colour and their entries have no ech.
    Family{"screen", kColourWith(false, false)},
    Family{"tmux", kColourWith(false, false)},
};

bool inFamily(std::string_view term, std::string_view family) {
  if (!term.starts_with(family)) return false;
  return term.size() == family.size() || term[family.size()] == '-';
}

}  // namespace

TerminalTraits terminalTraitsFor(const char* term) {
  if (term == nullptr) return {};
  const std::string_view name(term);
  for (const Family& family : kFamilies) {
    if (inFamily(name, family.name)) return family.traits;
  }
  return {};
}

}  // namespace ridizudi
