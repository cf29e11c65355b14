#include "platform/rendition.h"

#include <array>
#include <string_view>
#include <vector>

namespace ridizudi {

namespace {

constexpr std::string_view kCsi = "\x1b[";    // control sequence introducer
constexpr char kGraphicRenditionFinal = 'm';  // CSI n ; ... m: colours and blink (SGR)

constexpr int kSgrReset = 0;
constexpr int kSgrForeground = 30;        // 30-37: colours 0-7
constexpr int kSgrBrightForeground = 90;  // 90-97: colours 8-15
constexpr int kSgrBackground = 40;        // 40-47: colours 0-7
constexpr int kSgrDefaultForeground = 39;
constexpr int kSgrDefaultBackground = 49;
constexpr int kSgrBlink = 5;
constexpr int kSgrBlinkOff = 25;
constexpr int kSgrReverse = 7;
constexpr int kSgrReverseOff = 27;

constexpr std::uint8_t kForegroundMask = 0x0F;
constexpr int kBackgroundShift = 4;
constexpr std::uint8_t kBackgroundMask = 0x07;
constexpr std::uint8_t kBlinkBit = 0x80;
constexpr int kDarkColours = 8;  // colours 0-7 have their own SGR codes, 8-15 the bright ones

// The terminal numbers its colours red-first, the PC blue-first: PC colour -> terminal colour.
constexpr std::array<int, kDarkColours> kTerminalColour = {0, 4, 2, 6, 1, 5, 3, 7};

int terminalColour(int pcColour) {
  return pcColour < kDarkColours ? kTerminalColour[pcColour]
                                 : kDarkColours + kTerminalColour[pcColour - kDarkColours];
}

int foregroundCode(int colour) {
  if (colour < 0) return kSgrDefaultForeground;
  return colour < kDarkColours ? kSgrForeground + colour
                               : kSgrBrightForeground + colour - kDarkColours;
}

int backgroundCode(int colour) {
  return colour < 0 ? kSgrDefaultBackground : kSgrBackground + colour;
}

std::string sgr(const std::vector<int>& codes) {
  std::string out(kCsi);
  // A reset alone is written as CSI m, which means the same.
  if (codes.size() == 1 && codes[0] == kSgrReset) return out + kGraphicRenditionFinal;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (i > 0) out += ';';
    out += std::to_string(codes[i]);
  }
  out += kGraphicRenditionFinal;
  return out;
}

std::vector<int> resetTo(Look to) {
  std::vector<int> codes = {kSgrReset};
  if (to.foreground >= 0) codes.push_back(foregroundCode(to.foreground));
  if (to.background >= 0) codes.push_back(backgroundCode(to.background));
  if (to.blink) codes.push_back(kSgrBlink);
  if (to.reverse) codes.push_back(kSgrReverse);
  return codes;
}

}  // namespace

Look lookOf(std::uint8_t attribute, const TerminalTraits& traits) {
  const bool blink = (attribute & kBlinkBit) != 0;
  const int background = (attribute >> kBackgroundShift) & kBackgroundMask;
  if (!traits.colour) return {.blink = blink, .reverse = background != 0};
  // Deliberately not the PC's grey on black: the normal and bar colours take the terminal's own
  // colours, unless the PC palette is asked for; the screen model keeps its attributes.
  if (!traits.pcColours && attribute == kNormalAttribute) return {};
  if (!traits.pcColours && attribute == kBarColours) return {.reverse = true};
  return {terminalColour(attribute & kForegroundMask), terminalColour(background), blink, false};
}

bool erasedCellsLook(Look look, const TerminalTraits& traits) {
  if (look.blink || look.reverse) return false;
  if (look.background < 0) return look.foreground < 0;
  return traits.backColourErase;
}

std::string renditionChange(std::optional<std::uint8_t> from, std::uint8_t to,
                            const TerminalTraits& traits) {
  const std::optional<Look> last = from ? std::optional<Look>(lookOf(*from, traits)) : std::nullopt;
  return lookChange(last, lookOf(to, traits), traits);
}

std::string lookChange(std::optional<Look> from, Look to, const TerminalTraits& traits) {
  std::string best = sgr(resetTo(to));
  if (!from) return best;
  if (*from == to) return {};
  std::vector<int> changes;
  bool turnsOff = false;
  if (from->foreground != to.foreground) changes.push_back(foregroundCode(to.foreground));
  if (from->background != to.background) changes.push_back(backgroundCode(to.background));
  if (from->blink != to.blink) {
    changes.push_back(to.blink ? kSgrBlink : kSgrBlinkOff);
    turnsOff = turnsOff || !to.blink;
  }
  if (from->reverse != to.reverse) {
    changes.push_back(to.reverse ? kSgrReverse : kSgrReverseOff);
    turnsOff = turnsOff || !to.reverse;
  }
  if (turnsOff && !traits.colour) return best;
  std::string changed = sgr(changes);
  return changed.size() < best.size() ? changed : best;
}

}  // namespace ridizudi
