// Runs a fuzz target's entry once on every file of the directories given, so that the seed corpus
// is replayed with the ordinary build and its sanitizers. A failing input aborts in the entry.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/linebytes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::filesystem::path> filesIn(const char* directory) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s CORPUS_DIRECTORY...\n", argv[0]);
    return 2;
  }
#if defined(RIDIZUDI_AVX2_RUN)
  // The portable path has a run of its own; on a processor without AVX2 this one would repeat it.
  if (ridizudi::linePath() != ridizudi::LinePath::Avx2) {
    std::printf("no AVX2 on this processor: AVX2 run skipped\n");
    return 77;
  }
#endif
  std::size_t replayed = 0;
  for (int i = 1; i < argc; ++i) {
    for (const auto& path : filesIn(argv[i])) {
      std::ifstream in(path, std::ios::binary);
      std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      std::fprintf(stderr, "%s\n", path.filename().c_str());
      LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
      ++replayed;
    }
  }
  std::printf("replayed %zu inputs\n", replayed);
  // An empty corpus proves nothing: the seeds must be there.
  return replayed > 0 ? 0 : 1;
}
