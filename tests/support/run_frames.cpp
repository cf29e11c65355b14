/*
 * Plays one whole run on a fake console over files in a temporary directory, collecting frames
 * through its present callback.
 */
#include "support/run_frames.h"

#include "app/driver.h"
#include "support/fake_console.h"
#include "support/temp_dir.h"

namespace ridizudi::testing {

std::vector<Frame> framesOfRun(std::string_view data, std::string_view pointer,
                               std::string_view typed) {
  TempDir directory;
  directory.write("RIDIZUDI.TXT", data);
  directory.write("RIDIZUDI.LOC", pointer);
  FakeConsole fake;
  fake.keyboard.type(typed);
  std::vector<Frame> frames;
  fake.console.present = [&frames](const TextScreen& screen) {
    Frame frame = frameOf(screen);
    // Only neighbouring repeats are dropped: presents of A, A, B, A give A, B, A.
    if (frames.empty() || frames.back() != frame) frames.push_back(frame);
  };
  run(fake.console, directory.path);
  return frames;
}

}  // namespace ridizudi::testing
