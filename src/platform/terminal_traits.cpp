#include "platform/terminal_traits.h"

#include <array>
#include <string_view>

namespace ridizudi {

namespace {

// How the traits are known: a table of TERM families, each as its terminfo entry describes it
// (the bce flag and the ech string). Reading terminfo itself would bring in a library for two
// flags, and would trust entries that a user's system may lack or get wrong; the families below
// are the terminals the program meets over ssh, on consoles and on serial lines, and any other
// name gets the safe default: no erase in colour, so blanks are written out as cells, which is
// right on every terminal, only longer. A name is of the first family whose name it is or starts
// with, followed by a hyphen: "xterm-256color" is an xterm, "xtermish" is of no family.
struct Family {
  std::string_view name;
  TerminalTraits traits;
};

constexpr std::array kFamilies = {
    // kitty names itself after xterm but erases in the default colour; its entry has no bce.
    Family{"xterm-kitty", {.backColourErase = false, .eraseChars = true}},
    Family{"xterm", {.backColourErase = true, .eraseChars = true}},
    Family{"linux", {.backColourErase = true, .eraseChars = true}},
    Family{"rxvt-unicode", {.backColourErase = true, .eraseChars = true}},
    Family{"rxvt", {.backColourErase = true, .eraseChars = false}},
    Family{"vt220", {.backColourErase = false, .eraseChars = true}},
    Family{"ansi", {.backColourErase = false, .eraseChars = true}},
    // GNU screen and tmux erase in the default colour and their entries have no ech.
    Family{"screen", {}},
    Family{"tmux", {}},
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
