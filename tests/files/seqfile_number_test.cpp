// Numbers: the item reader's blank and comma rules for readNumber, and the exact bytes that
// writeNumberLine and closeFile put on disk.
#include <string>
#include <vector>

#include "seqfile_fixture.h"

namespace ridizudi::testing {
namespace {

using namespace std::string_literals;

struct NumberCase {
  const char* label;
  std::string bytes;
  std::vector<double> numbers;  // read in turn; then one more read raises 62 and atEnd is yes
};

std::ostream& operator<<(std::ostream& out, const NumberCase& c) {
  return out << c.label;
}

class NumbersOfFile : public SeqFileTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NumbersOfFile, ReadsTheNumbersThenEnds) {
  const NumberCase& c = GetParam();
  dir.write("N.TXT", c.bytes);
  openFile(files, 2, "N.TXT", FileMode::Input);
  for (std::size_t i = 0; i < c.numbers.size(); ++i) {
    EXPECT_EQ(readNumber(files, 2), makeSingle(c.numbers[i])) << "number " << i;
  }
  EXPECT_EQ(raisedCode([&] { readNumber(files, 2); }), code::kInputPastEnd);
  EXPECT_TRUE(atEnd(files, 2));
}

INSTANTIATE_TEST_SUITE_P(
    ItemRules, NumbersOfFile,
    ::testing::Values(
        NumberCase{"the pointer file's form", " 57 \r\n\x1A", {57}},
        NumberCase{"a fraction", "12.6", {12.6}}, NumberCase{"negative", "-4", {-4}},
        NumberCase{"not a number", "abc", {0}}, NumberCase{"comma ends the item", "1,2", {1, 2}},
        NumberCase{"blank ends the item", "1 2\x1A", {1, 2}},
        // Empty lines are items too, and so are the NULs after a last line end without the mark.
        NumberCase{"empty first line is the item", "\r\n5\r\n", {0, 5, 0}},
        NumberCase{"three blanks then the padding", "   ", {0}},
        NumberCase{"three blanks then the mark", "   \x1A", {}},
        NumberCase{"blanks then a comma go with the item", "1  ,2\x1A", {1, 2}},
        NumberCase{"blanks then CR LF go with the item", " 57 \r\n 3 \r\n\x1A", {57, 3}},
        NumberCase{"blanks then a lone CR", "7 \r8\x1A", {7, 8}},
        NumberCase{"blanks then another byte", "7  8\x1A", {7, 8}},
        NumberCase{"comma right after CR LF is an empty item", "7\r\n,8\x1A", {7, 0, 8}},
        // The LF stays in the item and the conversion passes over it; the CR after it is dropped.
        NumberCase{"LF inside the item", "1\n2\r\n\x1A", {12}},
        NumberCase{"CR after LF is dropped", "1\n\r2\r\n\x1A", {12}},
        NumberCase{"NUL is dropped",
                   "4\0"
                   "5\r\n\x1A"s,
                   {45}},
        NumberCase{"leading blanks skipped, CR ends", "   9\r\n\x1A", {9}},
        NumberCase{"blank then comma", "12 ,5\x1A", {12, 5}},
        NumberCase{"leading blank, then a blank ends the item", " 1 2\x1A", {1, 2}},
        NumberCase{"lone CR ends the item", "1\r5\x1A", {1, 5}},
        NumberCase{"two commas make an empty item", "1,,2\x1A", {1, 0, 2}},
        NumberCase{"blanks then an LF that starts the item", "  \n7\x1A", {7}},
        NumberCase{"leading LF", "\n5\r\n\x1A", {5}},
        NumberCase{"blank after an LF ends the item", "1\n 2\x1A", {1, 2}},
        NumberCase{"a tab is part of the item", "\t7\x1A", {7}},
        // Leading blanks are skipped only before anything else; after a NUL a blank ends the item.
        NumberCase{"NUL then blank", "\0 5\x1A"s, {0, 5}},
        NumberCase{"blanks then a NUL before the mark", "   \0\x1A"s, {0}},
        // The NUL after the blanks is pushed back and makes an item of its own.
        NumberCase{"blanks then the padding", "5   ", {5, 0}},
        NumberCase{
            "255 characters complete the item", std::string(252, '0') + "1234\x1A", {123, 4}},
        NumberCase{"limit reached by an LF before a lone CR",
                   std::string(254, '0') + "\n\r5\x1A",
                   {0, 0, 5}},
        NumberCase{"limit reached by an LF before CR LF",
                   std::string(254, '0') + "\n\r\n5\x1A",
                   {0, 0, 5}}));

TEST_F(SeqFileTest, BlanksBeforeTheMarkAreDataForAtEndButNotForReadNumber) {
  dir.write("N.TXT", "   \x1A");
  openFile(files, 2, "N.TXT", FileMode::Input);
  EXPECT_FALSE(atEnd(files, 2));
  EXPECT_EQ(raisedCode([&] { readNumber(files, 2); }), code::kInputPastEnd);
  EXPECT_TRUE(atEnd(files, 2));
}

TEST_F(SeqFileTest, NumberBeyondTheRangeRaisesOverflow) {
  dir.write("N.TXT", "1E+39\r\n\x1A");
  openFile(files, 2, "N.TXT", FileMode::Input);
  EXPECT_EQ(raisedCode([&] { readNumber(files, 2); }), code::kOverflow);
}

TEST_F(SeqFileTest, ANumberItemLeavesTheRestOfTheFileToReadLine) {
  dir.write("N.TXT", " 57 \r\nNEXT\r\n\x1A");
  openFile(files, 1, "N.TXT", FileMode::Input);
  EXPECT_EQ(readNumber(files, 1), makeSingle(57));
  EXPECT_EQ(readLine(files, 1), "NEXT");
}

// The bytes of a record that holds `data`, the end mark and NUL padding.
std::string oneRecord(const std::string& data) {
  std::string record = data + "\x1A";
  record.resize(128, '\0');
  return record;
}

struct WrittenCase {
  std::vector<double> numbers;
  std::string data;  // the file's bytes before the end mark
};

class WrittenFile : public SeqFileTest, public ::testing::WithParamInterface<WrittenCase> {};

TEST_P(WrittenFile, IsOneRecordWithTheEndMarkAndNuls) {
  openFile(files, 2, "P.LOC", FileMode::Output);
  for (double n : GetParam().numbers) writeNumberLine(files, 2, makeSingle(n));
  closeFile(files, 2);
  EXPECT_EQ(dir.read("P.LOC"), oneRecord(GetParam().data));
}

INSTANTIATE_TEST_SUITE_P(Bytes, WrittenFile,
                         ::testing::Values(WrittenCase{{1}, " 1 \r\n"},
                                           WrittenCase{{123}, " 123 \r\n"},
                                           WrittenCase{{-5}, "-5 \r\n"}, WrittenCase{{}, ""},
                                           WrittenCase{{0.5, 1e7}, " .5 \r\n 1E+07 \r\n"}));

TEST_F(SeqFileTest, WrittenNumberReadsBack) {
  openFile(files, 2, "P.LOC", FileMode::Output);
  writeNumberLine(files, 2, makeSingle(4711));
  closeFile(files, 2);
  openFile(files, 2, "P.LOC", FileMode::Input);
  EXPECT_EQ(readNumber(files, 2), makeSingle(4711));
  EXPECT_TRUE(atEnd(files, 2));  // the line end went with the blank; the mark comes next
}

// 4 lines of 7 bytes and 20 of 5 fill the first record exactly, so the end mark opens a second.
TEST_F(SeqFileTest, DataFillingARecordPutsTheMarkInTheNext) {
  openFile(files, 2, "P.LOC", FileMode::Output);
  std::string data;
  for (int i = 0; i < 4; ++i) writeNumberLine(files, 2, makeSingle(123)), data += " 123 \r\n";
  for (int i = 0; i < 20; ++i) writeNumberLine(files, 2, makeSingle(-5)), data += "-5 \r\n";
  ASSERT_EQ(data.size(), 128u);
  closeFile(files, 2);
  std::string bytes = dir.read("P.LOC");
  ASSERT_EQ(bytes.size(), 256u);
  EXPECT_EQ(bytes.substr(0, 128), data);
  EXPECT_EQ(bytes[128], '\x1A');

  openFile(files, 2, "P.LOC", FileMode::Input);
  for (int i = 0; i < 24; ++i) EXPECT_EQ(readNumber(files, 2), makeSingle(i < 4 ? 123 : -5));
  EXPECT_TRUE(atEnd(files, 2));
}

TEST_F(SeqFileTest, ManyRecordsAreStoredWhole) {
  openFile(files, 2, "P.LOC", FileMode::Output);
  for (int i = 1; i <= 1000; ++i) writeNumberLine(files, 2, makeSingle(i));
  closeFile(files, 2);
  EXPECT_EQ(dir.read("P.LOC").size() % 128, 0u);
  openFile(files, 2, "P.LOC", FileMode::Input);
  for (int i = 1; i <= 1000; ++i) ASSERT_EQ(readNumber(files, 2), makeSingle(i)) << i;
  EXPECT_TRUE(atEnd(files, 2));
}

}  // namespace
}  // namespace ridizudi::testing
