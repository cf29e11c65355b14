// Whole runs of the program on a fake console, with its files in a temporary directory.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "app/driver.h"
#include "support/fake_console.h"
#include "support/screen_dump.h"
#include "support/temp_dir.h"

namespace ridizudi::testing {

constexpr std::string_view kDataName = "RIDIZUDI.TXT";
constexpr std::string_view kPointerName = "RIDIZUDI.LOC";
constexpr char kEndOfFileMark = '\x1a';

// DOS text: every line ends with CR LF; the end-of-file mark follows unless left out.
inline std::string dosText(std::initializer_list<std::string_view> lines, bool endMark = true) {
  std::string bytes;
  for (std::string_view line : lines) bytes.append(line).append("\r\n");
  if (endMark) bytes += kEndOfFileMark;
  return bytes;
}

// The 128 bytes the program writes for a number whose text is `numberText` (" 5", "-3").
inline std::string pointerFileBytes(std::string_view numberText) {
  std::string bytes(numberText);
  bytes += " \r\n";
  bytes += kEndOfFileMark;
  bytes.resize(128, '\0');
  return bytes;
}

// One directory of files, run as often as a test likes; each run gets a fresh console.
struct AppRuns {
  TempDir dir;
  std::unique_ptr<FakeConsole> fake;
  // Called on the fresh console before the run: type keys, script the clock.
  std::function<void(FakeConsole&)> prepare;

  int run() {
    fake = std::make_unique<FakeConsole>();
    if (prepare) prepare(*fake);
    return ridizudi::run(fake->console, dir.path);
  }
  const TextScreen& screen() const { return fake->console.screen; }
  std::string text() const { return screenText(screen()); }
  std::string row(int number) const {
    std::string line = rowText(screen(), number);
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
  }
  std::string pointerFile() const { return dir.read(kPointerName); }
  void writeData(std::string_view bytes) const { dir.write(kDataName, bytes); }
  void writePointer(std::string_view bytes) const { dir.write(kPointerName, bytes); }
};

}  // namespace ridizudi::testing
