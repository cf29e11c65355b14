// Pointer files that the program saved before the form of a data file was told from the weight of
// its evidence still name the muse they named: for each file whose form that changed, the pointer
// file saved after each of six runs, and the muse each run showed, are kept beside the file.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app_fixture.h"

namespace ridizudi::testing {
namespace {

std::string formFile(const std::string& name) {
  std::ifstream in(std::string(RIDIZUDI_FORM_FILES) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The tag of the muse on the screen, "M1" to "M9", or "-" for none.
std::string museShown(const AppRuns& runs) {
  std::smatch tag;
  const std::string text = runs.text();
  return std::regex_search(text, tag, std::regex("\\bM[1-9]\\b")) ? tag.str() : "-";
}

// The muses of a file, by their tags, in order.
std::vector<std::string> musesOf(const std::string& data) {
  std::vector<std::string> tags;
  const std::regex tag("(^|\\n)(M[1-9])\\b");
  for (auto it = std::sregex_iterator(data.begin(), data.end(), tag); it != std::sregex_iterator();
       ++it) {
    tags.push_back((*it)[2].str());
  }
  return tags;
}

std::string after(const std::vector<std::string>& muses, const std::string& tag) {
  for (std::size_t i = 0; i < muses.size(); ++i) {
    if (muses[i] == tag) return muses[(i + 1) % muses.size()];
  }
  return "-";
}

TEST(StoredPointers, NameTheSameMuseOnceTheFileIsReadRight) {
  constexpr std::size_t kPointerFileSize = 128;
  struct Case {
    const char* name;
    // The line number from which the old reading counted more lines than the new: a line of 255
    // bytes or more read as pieces in a PC file is one line of UTF-8 text. A pointer past it
    // names a line one further on, so the muse after the one it named is shown.
    int piecesFrom;
  };
  const Case cases[] = {
      {"utf8-one-stray", 0}, {"utf8-few-stray", 0}, {"emoji-only", 0},  {"cjk", 0},
      {"arabic", 0},         {"cyrillic", 5},       {"lf-one-crlf", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string data = formFile(std::string(c.name) + ".txt");
    const std::string pointers = formFile(std::string("stored/") + c.name + ".loc");
    std::istringstream shownText(formFile(std::string("stored/") + c.name + ".shown"));
    std::vector<std::string> shown;
    for (std::string tag; shownText >> tag;) shown.push_back(tag == "-" ? tag : "M" + tag);
    ASSERT_EQ(pointers.size(), shown.size() * kPointerFileSize);
    const std::vector<std::string> muses = musesOf(data);
    for (std::size_t run = 0; run + 1 < shown.size(); ++run) {
      const std::string pointer = pointers.substr(run * kPointerFileSize, kPointerFileSize);
      SCOPED_TRACE(pointer.substr(0, pointer.find('\r')));
      AppRuns runs;
      runs.writeData(data);
      runs.writePointer(pointer);
      ASSERT_EQ(runs.run(), 0);
      std::string expected = shown[run + 1];
      // The old reading of a file of one CR LF line among LF lines found no caret line and kept
      // the pointer at 1, which names the first muse.
      if (expected == "-") expected = muses.front();
      const int number = std::stoi(pointer);
      // A pointer at the last caret line wraps to the first muse either way.
      if (c.piecesFrom > 0 && number >= c.piecesFrom && expected != muses.front())
        expected = after(muses, expected);
      EXPECT_EQ(museShown(runs), expected);
    }
  }
}

}  // namespace
}  // namespace ridizudi::testing
