#include "cli/options.h"

#include <cstdio>
#include <optional>

#include "cli/standard_streams.h"
#include "cli/version.h"

namespace ridizudi::cli {

namespace {

constexpr int kMisuseStatus = 2;  // a deliberate change: a program that took no options exited 0

constexpr std::string_view kShortDirectory = "-C";
constexpr std::string_view kLongDirectory = "--directory";
constexpr std::string_view kCodePage = "--code-page";

bool isOption(std::string_view word) {
  return word.size() > 1 && word.front() == '-';
}

// The directory a -C word names in itself (-CDIR, --directory=DIR), if it does.
std::optional<std::string_view> attachedDirectory(std::string_view word) {
  if (word.starts_with(kLongDirectory) && word.size() > kLongDirectory.size() &&
      word[kLongDirectory.size()] == '=') {
    return word.substr(kLongDirectory.size() + 1);
  }
  if (word.starts_with(kShortDirectory) && word.size() > kShortDirectory.size()) {
    return word.substr(kShortDirectory.size());
  }
  return std::nullopt;
}

// The page a --code-page word names in itself (--code-page=N), if it does.
std::optional<std::string_view> attachedPage(std::string_view word) {
  if (word.starts_with(kCodePage) && word.size() > kCodePage.size() &&
      word[kCodePage.size()] == '=') {
    return word.substr(kCodePage.size() + 1);
  }
  return std::nullopt;
}

// Takes the page `number` names into `options`, or makes them a misuse.
void takePage(Options& options, std::string_view number) {
  options.codePage = pageNumbered(number);
  if (options.codePage) return;
  options.request = Request::Misuse;
  options.misuse = "unknown code page " + std::string(number) + " (the pages are 437";
  for (CodePage page : kCodePages) {
    if (page != CodePage::k437) options.misuse += ", " + std::to_string(pageNumber(page));
  }
  options.misuse += ")";
}

}  // namespace

Options readOptions(std::span<const char* const> arguments, const Program& program) {
  Options options;
  bool optionsEnded = false;
  for (auto next = arguments.begin(); next != arguments.end(); ++next) {
    const std::string_view word = *next;
    if (optionsEnded || !isOption(word)) {
      options.words.emplace_back(word);
    } else if (word == "--") {
      optionsEnded = true;
    } else if (word == "-h" || word == "--help") {
      options.request = Request::Help;
      return options;
    } else if (word == "--version") {
      options.request = Request::Version;
      return options;
    } else if (word == "--pc-colours" && program.takesPcColours) {
      options.pcColours = true;
    } else if (word == kShortDirectory || word == kLongDirectory) {
      if (++next == arguments.end()) {
        options.request = Request::Misuse;
        options.misuse = "option " + std::string(word) + " needs a directory";
        return options;
      }
      options.directories.emplace_back(*next);
    } else if (const auto directory = attachedDirectory(word)) {
      options.directories.emplace_back(*directory);
    } else if (word == kCodePage) {
      if (++next == arguments.end()) {
        options.request = Request::Misuse;
        options.misuse = "option " + std::string(word) + " needs a page number";
        return options;
      }
      takePage(options, *next);
      if (options.request == Request::Misuse) return options;
    } else if (const auto page = attachedPage(word)) {
      takePage(options, *page);
      if (options.request == Request::Misuse) return options;
    } else {
      options.request = Request::Misuse;
      options.misuse = "unknown option " + std::string(word);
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
      const std::string text =
          std::string(program.name) + ": " + options.misuse + "\n" + std::string(program.usage);
      std::fputs(text.c_str(), stderr);
      return kMisuseStatus;
    }
    case Request::Run:
      break;
  }
  return 0;
}

}  // namespace ridizudi::cli
