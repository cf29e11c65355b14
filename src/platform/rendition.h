// The SGR sequence that gives the terminal's pen the colours and blink of a cell attribute.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ridizudi {

// The shortest SGR that turns a pen showing `from` (not known: nullopt) into one showing `to`:
// nothing where they are the same; otherwise the changed parts alone, or a reset followed by the
// foreground, the background and the blink, whichever is shorter.
std::string renditionChange(std::optional<std::uint8_t> from, std::uint8_t to);

}  // namespace ridizudi
