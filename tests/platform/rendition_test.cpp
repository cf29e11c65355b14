#include "platform/rendition.h"

#include <gtest/gtest.h>

namespace ridizudi {
namespace {

TEST(Rendition, FromANotKnownPenAResetAndEveryPart) {
  const struct {
    std::uint8_t attribute;
    const char* rendition;
  } cases[] = {
      {7, "0;37;40"},      {112, "0;30;47"},  {0x00, "0;30;40"},   {0x01, "0;34;40"},
      {0x08, "0;90;40"},   {0x0F, "0;97;40"}, {0x1E, "0;93;44"},   {0x4C, "0;91;41"},
      {0x02, "0;32;40"},   {0x03, "0;36;40"}, {0x04, "0;31;40"},   {0x06, "0;33;40"},
      {0x09, "0;94;40"},   {0x0B, "0;96;40"}, {0x0E, "0;93;40"},   {0x30, "0;30;46"},
      {0x60, "0;30;43"},   {0x7F, "0;97;47"}, {0x87, "0;37;40;5"}, {0xF0, "0;30;47;5"},
      {0xFF, "0;97;47;5"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(renditionChange(std::nullopt, c.attribute), std::string("\x1b[") + c.rendition + "m")
        << "attribute " << int(c.attribute);
  }
}

TEST(Rendition, FromAKnownPenOnlyWhatChangesOrAResetWhenShorter) {
  const struct {
    std::uint8_t from;
    std::uint8_t to;
    const char* rendition;
  } cases[] = {
      {7, 7, ""},
      {7, 112, "\x1b[30;47m"},  // both colours
      {112, 7, "\x1b[37;40m"},
      {7, 0x0F, "\x1b[97m"},          // the foreground alone
      {7, 0x17, "\x1b[44m"},          // the background alone
      {7, 0x87, "\x1b[5m"},           // blink on
      {0x87, 7, "\x1b[25m"},          // blink off
      {0x87, 0x70, "\x1b[0;30;47m"},  // all three: the reset form is shorter
      {0x07, 0xF0, "\x1b[30;47;5m"},
      {0x0F, 0x08, "\x1b[90m"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(renditionChange(c.from, c.to), c.rendition)
        << "from " << int(c.from) << " to " << int(c.to);
  }
}

}  // namespace
}  // namespace ridizudi
