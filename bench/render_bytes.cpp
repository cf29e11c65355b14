// The bytes the renderer writes for the three screens of a sample run (the notice, the finding
// screen and the display of the data file given, pointer 1, one key typed before the start) and a
// change of one cell, on an 80 x 25 terminal of the TERM given, in the terminal's own colours
// ("own") or the PC palette ("pc"); beside them the floor, the plain encoding of the same three
// screens, and the enter and closing bytes. Prints one line per figure: "<name> <bytes>". Given
// FRAMES-OUT, also writes the frames there for bench/curses_bytes.py:
// per frame a line "<cursor row> <cursor column> <cursor visible>", then per row a line of its 80
// glyphs in UTF-8 and a line of its 80 attributes as hex pairs.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "plain_encoding.h"
#include "platform/renderer.h"
#include "platform/terminal_traits.h"
#include "support/run_frames.h"
#include "text/codepage.h"

namespace {

using ridizudi::Frame;

constexpr const char* kTypedKey = " ";
constexpr int kClockRow = 1;  // the status bar's time, whose seconds tick: the one-cell change
constexpr int kClockColumn = 78;

std::size_t indexOf(int row, int column) {
  return static_cast<std::size_t>(row - 1) * ridizudi::kColumns + (column - 1);
}

void writeFrames(const std::vector<Frame>& frames, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  for (const Frame& frame : frames) {
    out << frame.cursorRow << ' ' << frame.cursorColumn << ' ' << int(frame.cursorVisible) << '\n';
    for (int row = 1; row <= ridizudi::kRows; ++row) {
      std::string glyphs;
      std::string attributes;
      for (int column = 1; column <= ridizudi::kColumns; ++column) {
        const ridizudi::Cell cell = frame.cells[indexOf(row, column)];
        glyphs += ridizudi::glyphUtf8(frame.page, cell.code);
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", cell.attribute);
        attributes += hex;
      }
      out << glyphs << '\n' << attributes << '\n';
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || (std::string(argv[3]) != "own" && std::string(argv[3]) != "pc")) {
    std::cerr << "usage: render_bytes DATA-FILE TERM own|pc [FRAMES-OUT]\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (data.empty()) {
    std::cerr << "render_bytes: cannot read " << argv[1] << '\n';
    return 1;
  }
  std::vector<Frame> frames =
      ridizudi::testing::framesOfRun(data, ridizudi::testing::kPointerOne, kTypedKey);
  if (frames.size() < 3) {
    std::cerr << "render_bytes: the run showed " << frames.size() << " frames, not three screens\n";
    return 1;
  }
  Frame ticked = frames.back();
  ridizudi::Cell& second = ticked.cells[indexOf(kClockRow, kClockColumn)];
  second.code = second.code == '9' ? '0' : static_cast<std::uint8_t>(second.code + 1);
  if (argc > 4) {
    std::vector<Frame> written = frames;
    written.push_back(ticked);
    writeFrames(written, argv[4]);
  }

  const ridizudi::TerminalSize size{ridizudi::kRows, ridizudi::kColumns};
  ridizudi::TerminalTraits traits = ridizudi::terminalTraitsFor(argv[2]);
  traits.pcColours = std::string(argv[3]) == "pc";
  ridizudi::Renderer renderer(size, traits);
  // The notice takes the enter bytes, the display every frame after the finding screen and the
  // closing bytes: the screens add up to the run.
  const std::size_t enter = ridizudi::enterBytes().size();
  std::size_t notice = enter + renderer.present(frames[0]).size();
  std::size_t finding = renderer.present(frames[1]).size();
  std::size_t display = 0;
  for (std::size_t i = 2; i < frames.size(); ++i) display += renderer.present(frames[i]).size();
  const std::size_t closing = renderer.closing().size();
  display += closing;
  const std::size_t oneCell = renderer.present(ticked).size();
  std::cout << "notice " << notice << "\nfinding " << finding << "\ndisplay " << display << "\nrun "
            << notice + finding + display << "\none-cell " << oneCell << "\nfloor "
            << ridizudi::bench::plainEncodingBytes(frames, traits) << "\nenter-leave "
            << enter + closing << '\n';
  return 0;
}
