// Reads a data file line by line to its end, as the program walks the data file, and skips
// through it to its end, as positioning does. The file is named by RIDIZUDI_BENCH_DATA (bench/run
// makes one).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "files/seqfile.h"

namespace {

// Each iteration opens the data file afresh and goes through it with `toTheEnd`, which gives the
// number of lines it passed.
template <typename ToTheEnd>
void throughTheFile(benchmark::State& state, ToTheEnd toTheEnd) {
  const char* data = std::getenv("RIDIZUDI_BENCH_DATA");
  if (data == nullptr) {
    state.SkipWithError("RIDIZUDI_BENCH_DATA names no file");
    return;
  }
  std::filesystem::path path(data);
  auto size = static_cast<std::int64_t>(std::filesystem::file_size(path));
  std::uint64_t lines = 0;
  for (auto _ : state) {
    ridizudi::FileTable files(path.parent_path().string());
    ridizudi::openFile(files, 1, path.filename().string(), ridizudi::FileMode::Input);
    lines = toTheEnd(files);
    ridizudi::closeFile(files, 1);
  }
  state.SetBytesProcessed(state.iterations() * size);
  state.counters["lines"] = static_cast<double>(lines);
}

void readLinesToTheEnd(benchmark::State& state) {
  throughTheFile(state, [](ridizudi::FileTable& files) {
    std::uint64_t lines = 0;
    while (!ridizudi::atEnd(files, 1)) {
      std::string line = ridizudi::readLine(files, 1);
      benchmark::DoNotOptimize(line.data());
      ++lines;
    }
    return lines;
  });
}
BENCHMARK(readLinesToTheEnd)->Unit(benchmark::kMillisecond);

// As positioning drops lines: skipLines up to the end, with atEnd wherever it stops.
void skipLinesToTheEnd(benchmark::State& state) {
  throughTheFile(state, [](ridizudi::FileTable& files) {
    std::uint64_t lines = 0;
    while (!ridizudi::atEnd(files, 1)) lines += ridizudi::skipLines(files, 1, UINT64_MAX).count;
    return lines;
  });
}
BENCHMARK(skipLinesToTheEnd)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
