/*
 * Compares terminalTraitsFor with a table of TERM names, each with its whole set of traits, so one
 * too many fails like one too few. A family takes its bare name or that name followed by a hyphen
 * and more, with upper and lower case told apart.
 */
#include "platform/terminal_traits.h"

#include <gtest/gtest.h>

namespace ridizudi {
namespace {

TEST(TerminalTraits, KnownFamiliesAndASafeDefault) {
  // Colour is on by default, so a terminal of no known family still gets it; the monochrome sets
  // have to switch it off.
  constexpr TerminalTraits kNone{};
  constexpr TerminalTraits kBoth{.backColourErase = true, .eraseChars = true};
  constexpr TerminalTraits kEraseOnly{.backColourErase = true, .eraseChars = false};
  constexpr TerminalTraits kCharsOnly{.backColourErase = false, .eraseChars = true};
  constexpr TerminalTraits kConsole{
      .backColourErase = true, .eraseChars = true, .pitchedBell = true};
  constexpr TerminalTraits kMonochrome{.colour = false};
  constexpr TerminalTraits kMonochromeChars{.colour = false, .eraseChars = true};
  // A more exact name wins over its family: "xterm-kitty" and "xterm-mono" differ from "xterm",
  // and "rxvt-unicode-256color" from "rxvt".
  const struct {
    const char* term;
    TerminalTraits traits;
  } cases[] = {
      {"xterm", kBoth},
      {"xterm-256color", kBoth},
      {"xterm-direct", kBoth},
      {"xterm-kitty", kCharsOnly},
      {"xterm-mono", kMonochrome},
      {"linux", kConsole},
      {"linux-16color", kConsole},
      {"linuxish", kNone},
      {"rxvt-unicode-256color", kBoth},
      {"rxvt", kEraseOnly},
      {"rxvt-256color", kEraseOnly},
      {"vt52", kMonochrome},
      {"vt100", kMonochrome},
      {"vt100-am", kMonochrome},
      {"vt102", kMonochrome},
      {"vt220", kMonochromeChars},
      {"vt220-8bit", kMonochromeChars},
      {"vt1000", kNone},
      {"ansi", kCharsOnly},  // eight colours
      {"screen", kNone},
      {"screen-256color", kNone},
      {"tmux-256color", kNone},
      {"xtermish", kNone},  // a name that only starts like a family is not of it
      {"linux2", kNone},
      {"XTERM", kNone},
      {"", kNone},
      {nullptr, kNone},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(terminalTraitsFor(c.term), c.traits) << (c.term ? c.term : "(no TERM)");
  }
}

}  // namespace
}  // namespace ridizudi
