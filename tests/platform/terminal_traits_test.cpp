#include "platform/terminal_traits.h"

#include <gtest/gtest.h>

namespace ridizudi {
namespace {

TEST(TerminalTraits, KnownFamiliesAndASafeDefault) {
  constexpr TerminalTraits kNone{};
  constexpr TerminalTraits kBoth{.backColourErase = true, .eraseChars = true};
  constexpr TerminalTraits kEraseOnly{.backColourErase = true, .eraseChars = false};
  constexpr TerminalTraits kCharsOnly{.backColourErase = false, .eraseChars = true};
  const struct {
    const char* term;
    TerminalTraits traits;
  } cases[] = {
      {"xterm", kBoth},
      {"xterm-256color", kBoth},
      {"xterm-direct", kBoth},
      {"xterm-kitty", kCharsOnly},
      {"linux", kBoth},
      {"rxvt-unicode-256color", kBoth},
      {"rxvt", kEraseOnly},
      {"rxvt-256color", kEraseOnly},
      {"vt220", kCharsOnly},
      {"ansi", kCharsOnly},
      {"screen", kNone},
      {"screen-256color", kNone},
      {"tmux-256color", kNone},
      {"vt100", kNone},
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
