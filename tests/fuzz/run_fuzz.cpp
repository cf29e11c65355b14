// Fuzz target: whole runs of the program on any data file and pointer file.
//
// No input may crash a run or lose the user's place: the run ends with status 0 and the cursor
// shown, row 25 stays blank, the data file is never changed, nothing but the two files is left in
// the directory, and the pointer file is either as it was or as the program writes it (128 bytes:
// a blank, the digits, a blank, CR LF, 0x1A, NULs), holding the number of a caret line of the data
// file, or 1 when it was missing or empty before the run.
//
// The input: byte 0 is a set of flags (kNoDataFile ...), bytes 1 and 2 the pointer file's length
// (low byte first); then the pointer file's bytes, then the data file's bytes.
//
// Build and run with libFuzzer (clang++):
//   make fuzz                           # both targets, FUZZ_SECONDS each (default 60)
//   make fuzz FUZZ_SECONDS=600 FUZZ_JOBS=4
// or by hand, configuring with CXX=clang++ and the options below:
//   cmake -S . -B build/fuzz -DRIDIZUDI_FUZZ=ON -DRIDIZUDI_SANITIZE=ON -DRIDIZUDI_TESTS=ON
//   cmake --build build/fuzz --target fuzz_run fuzz_files
//   mkdir -p build/fuzz/corpus-run
//   build/fuzz/tests/fuzz_run build/fuzz/corpus-run tests/fuzz/corpus/run -fork=4
//       -max_total_time=600 -dict=tests/fuzz/fuzz.dict
// New inputs go to the first directory; keep found crashes (crash-*) as seeds in
// tests/fuzz/corpus/run once they are fixed. `make test` replays the seeds (FuzzCorpusReplay).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/driver.h"
#include "console/errortrap.h"
#include "files/seqfile.h"
#include "fuzz/fuzz_support.h"
#include "support/fake_console.h"

namespace ridizudi::fuzzing {

namespace {

constexpr std::string_view kDataName = "RIDIZUDI.TXT";
constexpr std::string_view kPointerName = "RIDIZUDI.LOC";
constexpr std::size_t kPointerFileSize = 128;
constexpr char kEndMark = '\x1a';
constexpr std::string_view kNumberEnd = " \r\n\x1a";  // after the number's text

// Flags of input byte 0.
constexpr std::uint8_t kNoDataFile = 0x01;
constexpr std::uint8_t kNoPointerFile = 0x02;
constexpr std::uint8_t kBreakPending = 0x04;  // a break request once the notice has gone
constexpr std::uint8_t kNoKey = 0x08;         // the notice waits its five seconds

struct FuzzRun {
  std::uint8_t flags = 0;
  std::string pointer;
  std::string data;
  bool hasData() const { return (flags & kNoDataFile) == 0; }
  bool hasPointer() const { return (flags & kNoPointerFile) == 0; }
};

FuzzRun splitInput(const std::uint8_t* bytes, std::size_t size) {
  InputBytes input{bytes, size};
  FuzzRun run;
  run.flags = input.byte();
  std::size_t pointerLength = input.byte();
  pointerLength |= std::size_t{input.byte()} << 8;
  run.pointer = input.take(pointerLength);
  run.data = input.rest();
  return run;
}

// A pointer file the program takes for empty: it is deleted and made anew holding 1.
bool readsAsEmpty(const FuzzRun& run) {
  return !run.hasPointer() || run.pointer.empty() || run.pointer[0] == kEndMark;
}

// Whether line `number` of the data file, as the file layer counts the lines of the data file in
// its form, is "^".
bool isCaretLineAt(const std::string& directory, long number) {
  FileTable files(directory);
  openDataFile(files, 1, kDataName);
  std::string line;
  for (long i = 1; i <= number; ++i) {
    if (atEnd(files, 1)) return false;
    line = readLine(files, 1);
  }
  return number >= 1 && line == "^";
}

// The number in a pointer file as the program writes it; 0 for any other file.
long writtenPointer(const std::string& bytes) {
  if (bytes.size() != kPointerFileSize) return 0;
  std::size_t end = bytes.find(kNumberEnd);
  if (end == std::string::npos || end < 2 || bytes[0] != ' ') return 0;
  if (bytes[1] < '1' || bytes[1] > '9') return 0;
  long value = 0;
  for (std::size_t i = 1; i < end; ++i) {
    if (bytes[i] < '0' || bytes[i] > '9' || i > 7) return 0;
    value = value * 10 + (bytes[i] - '0');
  }
  for (std::size_t i = end + kNumberEnd.size(); i < bytes.size(); ++i) {
    if (bytes[i] != '\0') return 0;
  }
  return value;
}

void checkPointerFile(const FuzzRun& run, const std::string& directory) {
  const std::string path = directory + "/" + std::string(kPointerName);
  const bool exists = std::filesystem::exists(path);
  if (!run.hasData()) {
    // The run stops at the data file, before the pointer file is looked at.
    require(exists == run.hasPointer(), "a missing data file changed the pointer file's presence");
    if (exists) require(readFile(path) == run.pointer, "a missing data file changed the pointer");
    return;
  }
  require(exists, "the pointer file is gone after a run");
  const std::string after = readFile(path);
  if (run.hasPointer() && after == run.pointer) return;  // an error before the save
  const long value = writtenPointer(after);
  require(value > 0, "the pointer file is neither as it was nor as the program writes it");
  if (value == 1 && readsAsEmpty(run)) return;  // made anew holding 1; an error may follow
  require(isCaretLineAt(directory, value), "the saved pointer does not name a caret line");
}

void checkRun(const FuzzRun& run, const std::string& directory, int status,
              const TextScreen& screen) {
  require(status == 0, "the exit status is not 0");
  require(screen.cursorVisible(), "the cursor is hidden at the end");
  for (int column = 1; column <= kColumns; ++column) {
    require(screen.cell(kRows, column).code == kBlank, "row 25 was written");
  }
  std::vector<std::string> expected;  // sorted, as entriesOf gives them
  if (run.hasData() || run.hasPointer()) expected.emplace_back(kPointerName);
  if (run.hasData()) expected.emplace_back(kDataName);
  require(entriesOf(directory) == expected, "the directory holds other files than the two");
  if (run.hasData()) {
    require(readFile(directory + "/" + std::string(kDataName)) == run.data,
            "the data file was changed");
  }
  checkPointerFile(run, directory);
}

}  // namespace

}  // namespace ridizudi::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  using namespace ridizudi;
  using namespace ridizudi::fuzzing;
  const FuzzRun input = splitInput(bytes, size);
  const std::string& directory = freshDirectory();
  if (input.hasData()) writeFile(directory + "/" + std::string(kDataName), input.data);
  if (input.hasPointer()) writeFile(directory + "/" + std::string(kPointerName), input.pointer);

  testing::FakeConsole fake;
  if ((input.flags & kNoKey) == 0) fake.keyboard.type(" ");
  if (input.flags & kBreakPending) {
    // Raised at the first showing after the key is taken, so that a bell or the beep meets it.
    fake.console.present = [&fake, raised = false](const TextScreen&) mutable {
      if (!raised && fake.keyboard.keys.empty()) fake.keyboard.breakPending = raised = true;
    };
  }
  const int status = ridizudi::run(fake.console, directory);
  checkRun(input, directory, status, fake.console.screen);
  return 0;
}
