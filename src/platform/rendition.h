// How a cell attribute looks on the terminal, and the SGR sequence that gives the pen that look.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "console/screen.h"
#include "platform/terminal_traits.h"

namespace ridizudi {

// What the pen shows: each colour a terminal colour number (SGR order, 8-15 the bright ones) or
// -1 for the terminal's own default colour; blink; reverse video.
struct Look {
  int foreground = -1;
  int background = -1;
  bool blink = false;
  bool reverse = false;
  friend bool operator==(Look, Look) = default;
};

// The bar's colours in the screen model (black on grey); the normal ones are kNormalAttribute.
inline constexpr std::uint8_t kBarColours = 0x70;

// The look of a cell attribute. By default the normal colours are the terminal's own default
// colours and the bar colours their reverse video, so the screens take the user's theme, light
// or dark; every other attribute, and every attribute when the PC palette is asked for, is its PC
// colours. A terminal without colour shows a coloured background as reverse video, and blink.
Look lookOf(std::uint8_t attribute, const TerminalTraits& traits);

// Whether a cell of this look is what an erase gives: the terminal's default colours, which
// every terminal erases with under a reset pen; a palette background on a terminal that erases
// in the pen's background. Never blink nor reverse video, which an erase does not give.
bool erasedCellsLook(Look look, const TerminalTraits& traits);

// The shortest SGR that turns a pen showing `from` (not known: nullopt) into one showing `to`:
// nothing where they look the same; otherwise the changed parts alone, or a reset followed by the
// parts, whichever is shorter. A terminal without colour gets no code that turns a part off,
// which the oldest of them do not know.
std::string renditionChange(std::optional<std::uint8_t> from, std::uint8_t to,
                            const TerminalTraits& traits);
// The same between looks, for a pen whose look no attribute gives (the terminal's default
// colours after a reset, when the normal colours are the PC's).
std::string lookChange(std::optional<Look> from, Look to, const TerminalTraits& traits);

}  // namespace ridizudi
