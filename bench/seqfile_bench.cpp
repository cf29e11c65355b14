// Reads a data file line by line to its end, as the program walks the data file, and skips
// through it to its end, as positioning does; and decodes its lines alone, as the reader feeds
// them to its form. The file is named by RIDIZUDI_BENCH_DATA (bench/run makes one).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "files/seqfile.h"
#include "text/dataform.h"
#include "text/formdecision.h"
#include "text/pagechoice.h"
#include "text/rawends.h"

namespace {

// Each iteration opens the data file afresh and goes through it with `toTheEnd`, which gives the
// number of lines it passed. Opened as the data file, its form is decided and its lines are read
// through it; opened as any file, its bytes are read as they are.
template <typename ToTheEnd>
void throughTheFile(benchmark::State& state, ToTheEnd toTheEnd, bool asTheDataFile = false) {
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
    if (asTheDataFile) {
      ridizudi::openDataFile(files, 1, path.filename().string());
    } else {
      ridizudi::openFile(files, 1, path.filename().string(), ridizudi::FileMode::Input);
    }
    lines = toTheEnd(files);
    ridizudi::closeFile(files, 1);
  }
  state.SetBytesProcessed(state.iterations() * size);
  state.counters["lines"] = static_cast<double>(lines);
}

std::uint64_t readLines(ridizudi::FileTable& files) {
  std::uint64_t lines = 0;
  while (!ridizudi::atEnd(files, 1)) {
    std::string line = ridizudi::readLine(files, 1);
    benchmark::DoNotOptimize(line.data());
    ++lines;
  }
  return lines;
}

void readLinesToTheEnd(benchmark::State& state) {
  throughTheFile(state, readLines);
}
BENCHMARK(readLinesToTheEnd)->Unit(benchmark::kMillisecond);

// The same through the file's form: a UTF-8 or LF file's lines are decoded as they are read.
void readDataLinesToTheEnd(benchmark::State& state) {
  throughTheFile(state, readLines, true);
}
BENCHMARK(readDataLinesToTheEnd)->Unit(benchmark::kMillisecond);

// As the checker reads: every line into the one text, whose room is kept from line to line.
void readLinesIntoOneText(benchmark::State& state) {
  throughTheFile(state, [](ridizudi::FileTable& files) {
    std::uint64_t lines = 0;
    std::string line;
    while (!ridizudi::atEnd(files, 1)) {
      ridizudi::readLine(files, 1, line);
      benchmark::DoNotOptimize(line.data());
      ++lines;
    }
    return lines;
  });
}
BENCHMARK(readLinesIntoOneText)->Unit(benchmark::kMillisecond);

// As positioning drops lines: skipLines up to the end, with atEnd wherever it stops.
void skipLinesToTheEnd(benchmark::State& state) {
  throughTheFile(state, [](ridizudi::FileTable& files) {
    std::uint64_t lines = 0;
    while (!ridizudi::atEnd(files, 1)) lines += ridizudi::skipLines(files, 1, UINT64_MAX).count;
    return lines;
  });
}
BENCHMARK(skipLinesToTheEnd)->Unit(benchmark::kMillisecond);

// The decoder alone, the file in memory: each line fed as the reader feeds it, up to its LF,
// with the file's bytes behind each byte given, in the form and page its window decides.
void decodeLinesOfTheFile(benchmark::State& state) {
  const char* data = std::getenv("RIDIZUDI_BENCH_DATA");
  if (data == nullptr) {
    state.SkipWithError("RIDIZUDI_BENCH_DATA names no file");
    return;
  }
  std::ifstream in(data, std::ios::binary);
  std::string file(std::filesystem::file_size(data), '\0');
  in.read(file.data(), static_cast<std::streamsize>(file.size()));
  const std::string_view window = std::string_view(file).substr(0, ridizudi::kFormWindow);
  const ridizudi::DataForm form = ridizudi::decideDataForm(window);
  const ridizudi::CodePage page =
      form.utf8 ? ridizudi::choosePage(window).page : ridizudi::CodePage::k437;
  std::string out;
  ridizudi::RawEnds behind;
  for (auto _ : state) {
    ridizudi::FormDecoder decoder(form, page);
    for (const char* at = file.data(); at < file.data() + file.size();) {
      const std::size_t left = static_cast<std::size_t>(file.data() + file.size() - at);
      const void* lf = std::memchr(at, '\n', left);
      const std::size_t piece =
          lf == nullptr ? left : static_cast<std::size_t>(static_cast<const char*>(lf) - at) + 1;
      out.clear();
      behind.clear();
      decoder.feed({at, piece}, out, &behind);
      benchmark::DoNotOptimize(out.data());
      at += piece;
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
}
BENCHMARK(decodeLinesOfTheFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
