// The three screens of a run of the bundled sample, through the renderer onto an emulated
// terminal: cell for cell after every frame, and within their byte budgets.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/renderer.h"
#include "support/run_frames.h"
#include "support/shown_frame.h"
#include "support/vterm_screen.h"

namespace ridizudi {
namespace {

using testing::EraseColour;
using testing::expectShows;
using testing::VtermScreen;

std::vector<Frame> sampleFrames() {
  std::ifstream in(RIDIZUDI_SAMPLE, std::ios::binary);
  const std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return testing::framesOfRun(data, testing::kPointerOne, " ");  // a key typed before the start
}

// Every family of the terminal table, in the terminal's own colours and in the PC palette.
TEST(SampleScreens, EveryFrameShowsOnEveryTerminal) {
  const std::vector<Frame> frames = sampleFrames();
  ASSERT_EQ(frames.size(), 3u);  // the notice, the finding screen, the display
  for (const char* family :
       {"xterm-256color", "xterm-kitty", "linux", "rxvt-unicode", "rxvt", "vt100", "vt220", "ansi",
        "screen-256color", "tmux-256color", "unknown"}) {
    for (const bool pcColours : {false, true}) {
      TerminalTraits traits = terminalTraitsFor(family);
      traits.pcColours = pcColours;
      const EraseColour erase =
          traits.backColourErase ? EraseColour::Background : EraseColour::Default;
      for (const TerminalSize size : {TerminalSize{25, 80}, TerminalSize{24, 80},
                                      TerminalSize{20, 60}, TerminalSize{30, 100}}) {
        SCOPED_TRACE(std::string(family) + (pcColours ? " PC colours " : " own colours ") +
                     std::to_string(size.rows) + "x" + std::to_string(size.columns));
        VtermScreen terminal(size.rows, size.columns, erase);
        terminal.feed("\x1b[1;31;45mwhat the shell left\r\n$ ");
        terminal.feed(enterBytes());
        Renderer renderer(size, traits);
        for (const Frame& frame : frames) {
          terminal.feed(renderer.present(frame));
          expectShows(terminal, frame, traits);
          if (pcColours) continue;
          // On a light theme as on a dark one: no cell carries a colour of its own, and the
          // display's status bar stands out in reverse video.
          int coloured = 0;
          for (int row = 1; row <= terminal.rows(); ++row) {
            for (int column = 1; column <= terminal.columns(); ++column) {
              if (terminal.foreground(row, column) != -1 ||
                  terminal.background(row, column) != -1) {
                ++coloured;
              }
            }
          }
          EXPECT_EQ(coloured, 0);
          if (&frame == &frames.back()) {
            EXPECT_TRUE(terminal.reverse(1, 1));
          }
        }
      }
    }
  }
}

// On an xterm: the finding screen within 100 bytes, the whole run within a tenth above the
// plain encoding's 1565 bytes, a tick of the status bar's clock within 25.
TEST(SampleScreens, ByteBudgetsOnAnXterm) {
  const std::vector<Frame> frames = sampleFrames();
  ASSERT_EQ(frames.size(), 3u);
  const TerminalSize size{kRows, kColumns};
  TerminalTraits traits = terminalTraitsFor("xterm-256color");
  traits.pcColours = true;
  Renderer renderer(size, traits);
  const std::size_t notice = enterBytes().size() + renderer.present(frames[0]).size();
  const std::size_t finding = renderer.present(frames[1]).size();
  const std::size_t display = renderer.present(frames[2]).size() + renderer.closing().size();
  EXPECT_LE(finding, 100u);
  EXPECT_LE(notice + finding + display, 1721u);
  Frame ticked = frames[2];
  ticked.cells[77].code = '9';
  EXPECT_LE(renderer.present(ticked).size(), 25u);
}

}  // namespace
}  // namespace ridizudi
