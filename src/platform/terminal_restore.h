// What the signal paths do to give the terminal back when the run is cut short or suspended.
#pragma once

#include <string_view>

namespace ridizudi {

// The main path keeps these up to date after every present: the bytes that give the drawn
// terminal back (colours, autowrap, the cursor at the model's place, shown) and where they go.
void setLeaveBytes(int fd, std::string_view bytes);
void clearLeaveBytes();

// Async-signal-safe. Gives the terminal back: the tone silenced, the leave bytes written (once:
// the next present sets them again), the settings found at start restored.
void restoreTerminalNow();

}  // namespace ridizudi
