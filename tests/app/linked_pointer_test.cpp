// Whole runs with a pointer file that is a link of the user's to a file of the user's: the run
// reads, deletes, makes and saves the file the link leads to, and the link stays.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "app_fixture.h"

namespace ridizudi::testing {
namespace {

TEST(LinkedPointerFile, TheRunSavesThroughALinkOfTheUsersToAFileOfTheUsers) {
  struct Case {
    const char* what;
    std::optional<std::string> target;  // none: the link leads to a file not made yet
  };
  const Case cases[] = {
      {"a pointer", " 1 \r\n"},
      {"an empty file, deleted and made anew", ""},
      {"no file yet", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppRuns runs;
    std::filesystem::create_directory(runs.dir.pathOf("kept"));
    if (c.target) runs.dir.write("kept/T.LOC", *c.target);
    ASSERT_EQ(::symlink("kept/T.LOC", runs.dir.pathOf(kPointerName).c_str()), 0);
    // Lines: 1 caret, 2 the muse, 3 the caret that closes it.
    runs.writeData(dosText({"^", "one", "^"}));
    EXPECT_EQ(runs.run(), 0);
    EXPECT_NE(runs.text().find("one"), std::string::npos);
    EXPECT_EQ(runs.text().find("ERROR"), std::string::npos);
    EXPECT_EQ(std::filesystem::read_symlink(runs.dir.pathOf(kPointerName)), "kept/T.LOC");
    EXPECT_EQ(runs.dir.read("kept/T.LOC"), pointerFileBytes(" 3"));
    EXPECT_EQ(runs.dir.names(), (std::vector<std::string>{std::string(kPointerName),
                                                          std::string(kDataName), "kept"}));
  }
}

}  // namespace
}  // namespace ridizudi::testing
