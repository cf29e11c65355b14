// The command line of both programs: a few options, read before the terminal or any file is
// touched, so that asking for help or the version never costs a muse.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/codepage.h"

namespace ridizudi::cli {

enum class Request {
  Run,      // the program's own work
  Help,     // -h, --help: the usage on standard output
  Version,  // --version: the program's name and version on standard output
  Misuse,   // an option the program does not know: the usage on standard error
};

struct Options {
  Request request = Request::Run;
  bool pcColours = false;  // --pc-colours: the screens in the PC's own palette
  // --code-page N: the page the data file is shown in, in place of 437 or the one its letters
  // choose
  std::optional<CodePage> codePage;
  // -C DIR, --directory DIR: entered in order before anything else, each from the one before
  std::vector<std::string> directories;
  std::vector<std::string> words;  // the arguments that are not options, in order
  std::string misuse;              // what made it a misuse: "unknown option -x"
};

// A program as its command line knows it.
struct Program {
  std::string_view name;   // as --version and the messages name it
  std::string_view usage;  // the short usage, each line ending in "\n"
  bool takesPcColours = false;
  int outputFailedStatus = 1;  // the exit status when standard output refuses what it is given
};

// Reads the arguments after the program's name, in order: the first of -h, --help, --version or
// an unknown option decides; "--" makes every later argument a word, and so is "-" alone. The
// directory of -C is the next argument, whatever it is, or the rest of the word (-CDIR,
// --directory=DIR), as getopt takes it; so is the number of --code-page (--code-page=N), and a
// page the program does not have is a misuse.
Options readOptions(std::span<const char* const> arguments, const Program& program);

// Answers Help, Version and Misuse; the exit status: 0, 2 for a misuse, the program's own when
// standard output could not take the answer.
int answer(const Options& options, const Program& program);

}  // namespace ridizudi::cli
