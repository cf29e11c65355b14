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
constexpr int kSgrBlink = 5;
constexpr int kSgrBlinkOff = 25;

constexpr std::uint8_t kForegroundMask = 0x0F;
constexpr int kBackgroundShift = 4;
constexpr std::uint8_t kBackgroundMask = 0x07;
constexpr std::uint8_t kBlinkBit = 0x80;
constexpr int kDarkColours = 8;  // colours 0-7 have their own SGR codes, 8-15 the bright ones

// The terminal numbers its colours red-first, the PC blue-first: PC colour -> terminal colour.
constexpr std::array<int, kDarkColours> kTerminalColour = {0, 4, 2, 6, 1, 5, 3, 7};

int foregroundCode(std::uint8_t attribute) {
  const int foreground = attribute & kForegroundMask;
  return foreground < kDarkColours
             ? kSgrForeground + kTerminalColour[foreground]
             : kSgrBrightForeground + kTerminalColour[foreground - kDarkColours];
}

int backgroundCode(std::uint8_t attribute) {
  return kSgrBackground + kTerminalColour[(attribute >> kBackgroundShift) & kBackgroundMask];
}

std::string sgr(const std::vector<int>& codes) {
  std::string out(kCsi);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (i > 0) out += ';';
    out += std::to_string(codes[i]);
  }
  out += kGraphicRenditionFinal;
  return out;
}

}  // namespace

std::string renditionChange(std::optional<std::uint8_t> from, std::uint8_t to) {
  if (from == to) return {};
  std::vector<int> reset = {kSgrReset, foregroundCode(to), backgroundCode(to)};
  if (to & kBlinkBit) reset.push_back(kSgrBlink);
  std::string best = sgr(reset);
  if (!from) return best;
  std::vector<int> changes;
  if (foregroundCode(*from) != foregroundCode(to)) changes.push_back(foregroundCode(to));
  if (backgroundCode(*from) != backgroundCode(to)) changes.push_back(backgroundCode(to));
  if ((*from & kBlinkBit) != (to & kBlinkBit)) {
    changes.push_back(to & kBlinkBit ? kSgrBlink : kSgrBlinkOff);
  }
  std::string changed = sgr(changes);
  return changed.size() < best.size() ? changed : best;
}

}  // namespace ridizudi
