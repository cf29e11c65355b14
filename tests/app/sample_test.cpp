// The bundled sample data file, run as a new user would run it day after day.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "app_fixture.h"

namespace ridizudi::testing {
namespace {

std::string sampleBytes() {
  std::ifstream in(RIDIZUDI_SAMPLE, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Rows 3 to 24 of the display screen: the header texts and the muse of the day.
std::string museRows(const AppRuns& runs) {
  std::string text;
  for (int row = 3; row <= kWindowRows; ++row) text += runs.row(row) + "\n";
  return text;
}

TEST(Sample, FirstRunShowsTheWelcomeMuseAndTheSecondRunTheNext) {
  AppRuns runs;
  const std::string data = sampleBytes();
  ASSERT_FALSE(data.empty());
  runs.writeData(data);

  runs.run();
  const std::string first = museRows(runs);
  EXPECT_NE(first.find("Welcome. This is the first muse"), std::string::npos) << first;
  runs.run();
  const std::string second = museRows(runs);
  EXPECT_EQ(second.find("Welcome."), std::string::npos) << second;
  EXPECT_NE(second, first);
}

TEST(Sample, EveryMuseShowsOnceARoundWithoutAnErrorAndTheWalkWraps) {
  AppRuns runs;
  runs.writeData(sampleBytes());
  std::set<std::string> pointers;
  std::string welcome;
  int round = 0;
  for (int day = 1; day <= 100; ++day) {
    runs.run();
    const std::string shown = museRows(runs);
    ASSERT_EQ(runs.text().find("ERROR #"), std::string::npos) << "day " << day << "\n" << shown;
    // The header texts stand at the top and bottom of every day's screen.
    ASSERT_EQ(runs.row(4), "Today's muse");
    ASSERT_NE(shown.find("Delete RIDIZUDI.LOC to start over."), std::string::npos) << shown;
    if (day == 1) welcome = shown;
    if (day > 1 && shown == welcome) {
      round = day - 1;
      break;
    }
    EXPECT_TRUE(pointers.insert(runs.pointerFile()).second) << "pointer seen twice, day " << day;
  }
  EXPECT_GE(round, 40) << "the walk came back to the first muse after " << round << " days";
}

TEST(Sample, InlineHeaderTextsAppearInsideTheirMuses) {
  AppRuns runs;
  runs.writeData(sampleBytes());
  bool ledger = false;
  bool seedPacket = false;
  for (int day = 1; day <= 60; ++day) {
    runs.run();
    const std::string shown = museRows(runs);
    ledger = ledger || shown.find("-- from the margin of an old ledger") != std::string::npos;
    seedPacket =
        seedPacket || shown.find("-- written on the back of a seed packet") != std::string::npos;
  }
  EXPECT_TRUE(ledger);
  EXPECT_TRUE(seedPacket);
}

}  // namespace
}  // namespace ridizudi::testing
