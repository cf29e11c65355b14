// Reads a data file line by line to its end, as the program walks the data file.
// The file is named by RIDIZUDI_BENCH_DATA (bench/run makes one).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "console/seqfile.h"

namespace {

void readLinesToTheEnd(benchmark::State& state) {
  const char* data = std::getenv("RIDIZUDI_BENCH_DATA");
  if (data == nullptr) {
    state.SkipWithError("RIDIZUDI_BENCH_DATA names no file");
    return;
  }
  std::filesystem::path path(data);
  auto size = static_cast<std::int64_t>(std::filesystem::file_size(path));
  std::int64_t lines = 0;
  for (auto _ : state) {
    ridizudi::FileTable files(path.parent_path().string());
    ridizudi::openFile(files, 1, path.filename().string(), ridizudi::FileMode::Input);
    lines = 0;
    while (!ridizudi::atEnd(files, 1)) {
      std::string line = ridizudi::readLine(files, 1);
      benchmark::DoNotOptimize(line.data());
      ++lines;
    }
    ridizudi::closeFile(files, 1);
  }
  state.SetBytesProcessed(state.iterations() * size);
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(readLinesToTheEnd)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
