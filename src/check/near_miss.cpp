#include "check/near_miss.h"

#include <cctype>

#include "app/datafile.h"
#include "check/quoted.h"

namespace ridizudi::check {

namespace {

// The cast keeps bytes above 0x7F from reaching tolower as negative values, for which it is
// undefined.
std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::optional<std::string> beepReason(const std::string& line, CodePage page) {
  if (trimmed(line) != line) {
    return quoted(line, page) + " has blanks around it, so it is no beep directive: remove them";
  }
  return quoted(line, page) +
         " is no beep directive: only ^BEEP, ^Beep and ^beep are read; write one "
         "of them";
}

// Top and bottom lines: "^Thd0 text", with a digit, a blank and at least one character.
std::optional<std::string> headerTextReason(const std::string& line, CodePage page,
                                            const std::string& keyword, bool spelt) {
  const std::string name = lower(keyword) == "thd" ? "top" : "bottom";
  const std::string form = lower(keyword) == "thd" ? "Thd" : "Bhd";
  const std::string usage =
      "write it as ^" + form + "0 text: the keyword, a digit, a blank, the text";
  if (!spelt) {
    return quoted(line, page) + " is a comment: the " + name + " line keyword is read only as " +
           form + ", " + upper(form) + " or " + lower(form) + "; " + usage;
  }
  if (line.size() < 5 || !std::isdigit(static_cast<unsigned char>(line[4]))) {
    return quoted(line, page) + " is a comment: a digit 0 to 9 must follow the keyword; " + usage;
  }
  if (line.size() == 6) {
    return quoted(line, page) + " is a comment: it has no text after the blank; add the text";
  }
  return quoted(line, page) + " is a comment: no blank after the digit; " + usage;
}

std::optional<std::string> countReason(const std::string& line, CodePage page, bool spelt) {
  const std::string usage = "write ^Cnt1 to ^Cnt9";
  if (!spelt) {
    return quoted(line, page) +
           " is a comment: the count keyword is read only as Cnt, CNT or cnt; " + usage;
  }
  if (line.size() >= 5 && line[4] == '0') {
    return quoted(line, page) + " is a comment: a count of 0 is ignored; " + usage;
  }
  if (line.size() < 5 || !std::isdigit(static_cast<unsigned char>(line[4]))) {
    return quoted(line, page) + " is a comment: a digit 1 to 9 must follow the keyword; " + usage;
  }
  if (line.size() == 6) {
    return quoted(line, page) +
           " is a comment: a blank after the digit needs text; end the line at the "
           "digit";
  }
  return quoted(line, page) + " is a comment: no blank after the digit; " + usage;
}

}  // namespace

std::optional<std::string> nearMissReason(const std::string& line, CodePage page) {
  if (line.empty() || line[0] != '^') return std::nullopt;
  if (lower(trimmed(line)) == "^beep") return beepReason(line, page);
  const std::string keyword = line.substr(1, 3);
  const std::string kind = lower(keyword);
  if (kind == "thd") return headerTextReason(line, page, keyword, isTopKeyword(keyword));
  if (kind == "bhd") return headerTextReason(line, page, keyword, isBottomKeyword(keyword));
  if (kind == "cnt") return countReason(line, page, isCountKeyword(keyword));
  return std::nullopt;
}

}  // namespace ridizudi::check
