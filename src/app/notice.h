// The notice screen every run opens with, and its wait of five seconds or a key.
#pragma once

#include <array>
#include <string_view>

#include "app/context.h"

namespace ridizudi {

struct NoticeLine {
  int row;
  int column;
  std::string_view text;
};

constexpr int kBannerRow = 1;
constexpr int kBannerColumn = 22;
constexpr std::string_view kBanner = "=== RIDIZUDI: a muse for every day ===";  // 38 characters

// The frame of stars: rows 3 to 21, columns 7 to 75.
constexpr int kFrameTop = 3;
constexpr int kFrameBottom = 21;
constexpr int kFrameLeft = 7;
constexpr int kFrameRight = 75;

constexpr std::array<NoticeLine, 13> kNoticeLines{{
    {5, 11, "If RIDIZUDI brings you something of value, please give back:"},
    {6, 11, "send in muses of your own, fixes, or ideas for new features."},
    {8, 11, "One user: a few muses of your own, sent in to the project."},
    {9, 11, "A site: a muse collection for your site, shared with all."},
    {11, 31, "RIDIZUDI, the daily muse program:"},
    {12, 31, "shows a muse from RIDIZUDI.TXT at each run;"},
    {13, 31, "any key shows today's muse at once."},
    {14, 31, ""},
    {15, 31, "On line: see the project's README file."},
    {17, 11, "Free software under the MIT licence: you may copy, change and"},
    {18, 11, "share it freely, with or without changes, so long as the"},
    {19, 11, "copyright and licence notice stay with every copy."},
    {22, 7, "Copyright (c) 2026 the ridizudi authors. MIT licence."},
}};

constexpr int kNoticeSeconds = 5;  // the wait, in clock seconds
// Ends the wait even when the end second wraps past the minute and a poll misses it, where the
// second rules alone would keep the notice up for another minute.
constexpr double kNoticeCapSeconds = 6.0;

// Draws the banner, the frame star by star and the notice lines, then waits.
void showNotice(StepContext& ctx);
// Returns when the clock's seconds reach the start second plus five, or at once on a key, which
// is taken and dropped. Between reads of the clock it sleeps until a key, the next change of the
// seconds or the cap. It returns at once when the screen is not drawn.
void waitSecondsOrKey(StepContext& ctx);

}  // namespace ridizudi
