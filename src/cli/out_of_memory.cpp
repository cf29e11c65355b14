#include "cli/out_of_memory.h"

#include <unistd.h>

#include <cstdlib>
#include <exception>

namespace ridizudi::cli {

namespace {

const Program* gProgram = nullptr;
int gStatus = 0;
void (*gGiveBack)() = nullptr;

void writeError(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

[[noreturn]] void onTerminate() {
  if (std::current_exception() != nullptr || gProgram == nullptr) std::abort();
  if (gGiveBack != nullptr) gGiveBack();
  tellOutOfMemory(*gProgram);
  ::_exit(gStatus);
}

}  // namespace

void tellOutOfMemory(const Program& program, std::string_view what) {
  writeError(program.name);
  writeError(": ");
  if (!what.empty()) {
    writeError(what);
    writeError(": ");
  }
  writeError(kOutOfMemory);
  writeError("\n");
}

void endOnOutOfMemoryWith(const Program& program, int status, void (*giveBack)()) {
  gProgram = &program;
  gStatus = status;
  gGiveBack = giveBack;
  std::set_terminate(onTerminate);
}

}  // namespace ridizudi::cli
