#include "platform/terminal_restore.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>

#include "platform/raw_mode.h"
#include "platform/tone.h"
#include "platform/write_all.h"

namespace ridizudi {

namespace {

constexpr std::size_t kLeaveCapacity = 64;  // the leave bytes are about 30

struct LeaveText {
  int fd = -1;
  std::array<char, kLeaveCapacity> bytes{};
  std::size_t size = 0;
};

// Two copies: the main path fills the one not in use and then switches, so a handler that
// interrupts it always reads a whole one.
std::array<LeaveText, 2> gLeave;
volatile sig_atomic_t gCurrent = 0;
volatile sig_atomic_t gHaveLeave = 0;

}  // namespace

void setLeaveBytes(int fd, std::string_view bytes) {
  if (bytes.size() > kLeaveCapacity) std::abort();  // the fixed leave strings never grow so long
  const int spare = 1 - gCurrent;
  LeaveText& text = gLeave[static_cast<std::size_t>(spare)];
  text.fd = fd;
  std::copy(bytes.begin(), bytes.end(), text.bytes.begin());
  text.size = bytes.size();
  gCurrent = spare;
  gHaveLeave = 1;
}

void clearLeaveBytes() {
  gHaveLeave = 0;
}

void restoreTerminalNow() {
  silenceToneNow();
  if (gHaveLeave) {
    const LeaveText& text = gLeave[static_cast<std::size_t>(gCurrent)];
    writeAll(text.fd, {text.bytes.data(), text.size});
    // Given back once: until the next present draws again (after a resume) the terminal is the
    // shell's, and an end meanwhile must not move its cursor.
    gHaveLeave = 0;
  }
  restoreTermiosNow();
}

}  // namespace ridizudi
