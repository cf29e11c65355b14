/*
 * Parsing and answering are kept apart: readOptions only fills an Options value and prints
 * nothing, and answer later turns that value into output and an exit status. Run and a successful
 * answer both give 0, so a caller must look at the request, not the status, to tell them apart.
 */
#include "cli/options.h"

#include <cstdio>

#include "cli/standard_streams.h"
#include "cli/version.h"

namespace ridizudi::cli {

namespace {

constexpr int kMisuseStatus = 2;  // a deliberate change: a program that took no options exited 0

bool isOption(std::string_view word) {
  return word.size() > 1 && word.front() == '-';
}

}  // namespace

Options readOptions(std::span<const char* const> arguments, const Program& program) {
  Options options;
  bool optionsEnded = false;
  for (const char* argument : arguments) {
    const std::string_view word = argument;
    if (optionsEnded || !isOption(word)) {
      options.words.emplace_back(word);
    } else if (word == "--") {
      optionsEnded = true;
    } else if (word == "-h" || word == "--help") {
      // Later arguments go unread: "--help --bad" is help, "--bad --help" a misuse.
      options.request = Request::Help;
      return options;
    } else if (word == "--version") {
      options.request = Request::Version;
      return options;
    } else if (word == "--pc-colours" && program.takesPcColours) {
      options.pcColours = true;
    } else {
      // Also reached by --pc-colours when takesPcColours is false, as for the checker.
      options.request = Request::Misuse;
      options.unknown = word;
      return options;
    }
  }
  return options;
}

int answer(const Options& options, const Program& program) {
  switch (options.request) {
    case Request::Help:
      return finishOutput(program, writeToStandardOutput(program.usage));
    case Request::Version:
      return finishOutput(program, writeToStandardOutput(std::string(program.name) + " " +
                                                         std::string(kVersion) + "\n"));
    case Request::Misuse: {
      // Joined into a std::string because fputs needs a terminating NUL, which a string_view does
      // not promise.
      const std::string text = std::string(program.name) + ": unknown option " + options.unknown +
                               "\n" + std::string(program.usage);
      std::fputs(text.c_str(), stderr);
      return kMisuseStatus;
    }
    case Request::Run:
      break;
  }
  return 0;
}

}  // namespace ridizudi::cli
