#include "platform/rendition.h"

#include <gtest/gtest.h>

namespace ridizudi {
namespace {

constexpr TerminalTraits kPcColours{.pcColours = true};
constexpr TerminalTraits kOwnColours{};
constexpr TerminalTraits kNoColour{.colour = false};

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
    EXPECT_EQ(renditionChange(std::nullopt, c.attribute, kPcColours),
              std::string("\x1b[") + c.rendition + "m")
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
    EXPECT_EQ(renditionChange(c.from, c.to, kPcColours), c.rendition)
        << "from " << int(c.from) << " to " << int(c.to);
  }
}

// The normal and the bar colours are the terminal's own colours and their reverse video, unless
// the PC palette is asked for; every other attribute keeps its PC colours; without colour a
// coloured background is reverse video.
TEST(Rendition, TheLookOfEachAttribute) {
  const Look normal{};
  const Look reverse{.reverse = true};
  const struct {
    std::uint8_t attribute;
    TerminalTraits traits;
    Look look;
  } cases[] = {
      {7, kOwnColours, normal},
      {112, kOwnColours, reverse},
      {7, kPcColours, {7, 0, false, false}},
      {112, kPcColours, {0, 7, false, false}},
      {0x87, kOwnColours, {7, 0, true, false}},  // not the normal colours: blink is part of it
      {0x17, kOwnColours, {7, 4, false, false}},
      {0x0F, kOwnColours, {15, 0, false, false}},
      {0x4C, kOwnColours, {9, 1, false, false}},
      {7, kNoColour, normal},
      {112, kNoColour, reverse},
      {0x0F, kNoColour, normal},
      {0x17, kNoColour, reverse},
      {0xF0, kNoColour, {.blink = true, .reverse = true}},
      {112, TerminalTraits{.colour = false, .pcColours = true}, reverse},  // no palette to ask for
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lookOf(c.attribute, c.traits), c.look)
        << "attribute " << int(c.attribute) << " colour " << c.traits.colour << " pc "
        << c.traits.pcColours;
  }
}

TEST(Rendition, InTheTerminalsOwnColoursAndWithoutColour) {
  const struct {
    std::optional<std::uint8_t> from;
    std::uint8_t to;
    TerminalTraits traits;
    const char* rendition;
  } cases[] = {
      {std::nullopt, 7, kOwnColours, "\x1b[m"},
      {std::nullopt, 112, kOwnColours, "\x1b[0;7m"},
      {7, 112, kOwnColours, "\x1b[7m"},
      {112, 7, kOwnColours, "\x1b[m"},
      {7, 0x17, kOwnColours, "\x1b[37;44m"},
      {0x17, 7, kOwnColours, "\x1b[m"},
      {112, 0x87, kOwnColours, "\x1b[0;37;40;5m"},
      {0x4C, 112, kOwnColours, "\x1b[0;7m"},
      {std::nullopt, 112, kNoColour, "\x1b[0;7m"},
      {7, 112, kNoColour, "\x1b[7m"},
      {7, 0x0F, kNoColour, ""},             // the same look: nothing to write
      {112, 0x87, kNoColour, "\x1b[0;5m"},  // no code that turns a part off
      {0x87, 112, kNoColour, "\x1b[0;7m"},
      {0x87, 0xF0, kNoColour, "\x1b[7m"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(renditionChange(c.from, c.to, c.traits), c.rendition)
        << "from " << (c.from ? int(*c.from) : -1) << " to " << int(c.to) << " colour "
        << c.traits.colour;
  }
}

// Which looks an erase gives: the default colours on every terminal, a palette background only
// where the erase takes it, never blink or reverse video.
TEST(Rendition, TheLooksAnEraseGives) {
  const TerminalTraits bce{.backColourErase = true};
  EXPECT_TRUE(erasedCellsLook(Look{}, kOwnColours));
  EXPECT_TRUE(erasedCellsLook(Look{}, bce));
  EXPECT_FALSE(erasedCellsLook(Look{7, 0, false, false}, kOwnColours));
  EXPECT_TRUE(erasedCellsLook(Look{7, 0, false, false}, bce));
  EXPECT_FALSE(erasedCellsLook(Look{7, 0, true, false}, bce));
  EXPECT_FALSE(erasedCellsLook(Look{.reverse = true}, bce));
  EXPECT_FALSE(erasedCellsLook(Look{.reverse = true}, kOwnColours));
}

}  // namespace
}  // namespace ridizudi
