// Whole runs of the program on a fake console, with its files in a temporary directory.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/context.h"
#include "app/driver.h"
#include "app/runstate.h"
#include "console/errortrap.h"
#include "files/seqfile.h"
#include "support/fake_console.h"
#include "support/screen_dump.h"
#include "support/temp_dir.h"

namespace ridizudi::testing {

constexpr std::string_view kDataName = "RIDIZUDI.TXT";
constexpr std::string_view kPointerName = "RIDIZUDI.LOC";
constexpr char kEndOfFileMark = '\x1a';

// The notice screen as every run first draws it.
constexpr std::string_view kNoticeScreen =
    R"(                     === RIDIZUDI: a muse for every day ===

      * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * *
      *                                                                   *
      *   If RIDIZUDI brings you something of value, please give back:    *
      *   send in muses of your own, fixes, or ideas for new features.    *
      *                                                                   *
      *   One user: a few muses of your own, sent in to the project.      *
      *   A site: a muse collection for your site, shared with all.       *
      *                                                                   *
      *                       RIDIZUDI, the daily muse program:           *
      *                       shows a muse from RIDIZUDI.TXT at each run; *
      *                       any key shows today's muse at once.         *
      *                                                                   *
      *                       On line: see the project's README file.     *
      *                                                                   *
      *   Free software under the MIT licence: you may copy, change and   *
      *   share it freely, with or without changes, so long as the        *
      *   copyright and licence notice stay with every copy.              *
      *                                                                   *
      * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * *
      Copyright (c) 2026 the ridizudi authors. MIT licence.
)";

// The notice screen after one scroll of the text window, with `errorLine` below it on row 23.
inline std::string noticeWithErrorLine(std::string_view errorLine) {
  std::string_view scrolled = kNoticeScreen.substr(kNoticeScreen.find('\n') + 1);
  return std::string(scrolled) + "\n" + std::string(errorLine) + "\n";
}

// Row 1 of the display screen: date at 3, title at 33, pointer form at 55, time at 71.
inline std::string statusBar(std::string_view pointerForm, std::string_view time = "09:05:35") {
  std::string row(kColumns, ' ');
  row.replace(2, 10, "03-07-1993");
  row.replace(32, 14, "RIDIZUDI  V1.2");
  row.replace(54, pointerForm.size(), pointerForm);
  row.replace(70, 8, time);
  return row.substr(0, row.find_last_not_of(' ') + 1);
}

// Rows of text, each followed by a line feed, as screenText gives them.
inline std::string rows(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) text.append(line).append("\n");
  return text;
}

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

// The context one step of the program runs in: a fake console, its files in a fresh directory.
struct StepBench {
  TempDir dir;
  FakeConsole fake;
  FileTable files{dir.path};
  ErrorTrap trap;
  RunState state;
  StepContext ctx{fake.console, files, trap, state, "\n"};
};

// One directory of files, run as often as a test likes; each run gets a fresh console.
struct AppRuns {
  TempDir dir;
  std::unique_ptr<FakeConsole> fake;
  // Called on the fresh console before the run: type keys, script the clock.
  std::function<void(FakeConsole&)> prepare;
  // What the runs reach the files through.
  FileSystem* fs = &realFileSystem();
  // The code page the runs are given, as --code-page gives it.
  std::optional<CodePage> codePage;

  // The screens shown while the finding message stood on row 1.
  std::vector<std::string> findingScreens;

  int run() {
    fake = std::make_unique<FakeConsole>();
    findingScreens.clear();
    fake->console.present = [this](const TextScreen& screen) {
      if (rowText(screen, 1).starts_with("<<< Finding"))
        findingScreens.push_back(screenText(screen));
    };
    if (prepare) prepare(*fake);
    return ridizudi::run(fake->console, dir.path, *fs, codePage);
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
