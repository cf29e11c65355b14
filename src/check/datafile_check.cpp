#include "check/datafile_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>

#include "app/datafile.h"
#include "app/locations.h"
#include "check/byte_trail.h"
#include "check/near_miss.h"
#include "check/quoted.h"
#include "check/utf8.h"
#include "console/rulebytes.h"
#include "console/runerror.h"

namespace ridizudi::check {

namespace {

constexpr std::size_t kLongestPiece = 255;  // the reader cuts longer lines into pieces
constexpr std::size_t kRowWidth = 80;       // a muse line this long takes more than one row
constexpr std::size_t kShortDirective = 5;  // "^Thd3": a muse line that calls up a header text
constexpr std::size_t kPrefixOnly = 4;      // "^Thd": no digit to call up
constexpr const char* kConvert = "iconv -f UTF-8 -t CP437//TRANSLIT";

std::string plural(std::int64_t count, const std::string& one, const std::string& many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// A line of blanks and one caret: it looks like a caret line and is none.
bool isBlankedCaret(const std::string& text) {
  if (isCaretLine(text)) return false;
  const auto first = text.find_first_not_of(" \t");
  return first != std::string::npos && text[first] == '^' &&
         text.find_first_not_of(" \t", first + 1) == std::string::npos;
}

// A tally of one kind of fault met on many lines: it is told once, at its first line.
struct Tally {
  std::int64_t count = 0;
  std::int64_t firstLine = 0;
  void add(std::int64_t line, std::int64_t times = 1) {
    if (count == 0) firstLine = line;
    count += times;
  }
};

// Faults that can stand on many lines: each kind is told at its first lines, the rest in one
// remark that counts them.
enum class Repeated {
  LongPiece,
  HeaderCaret,
  NearMiss,
  MuseCaret,
  WideLine,
  BarePrefix,
  UnsetText
};
constexpr std::size_t kRepeatedKinds = 7;
constexpr std::int64_t kShownOfAKind = 10;
constexpr std::array<const char*, kRepeatedKinds> kRepeatedWhat = {
    "lines of 255 characters or more",
    "header lines with blanks around a caret",
    "header lines that look like directives and are comments",
    "muse lines with blanks around a caret",
    "muse lines of 80 characters or more",
    "inline lines with no digit",
    "inline lines that call up a header text no directive sets",
};

class Walk {
 public:
  Walk(const std::string& path, const std::string& shownName, std::int64_t largestPointer)
      : files_(""), path_(path), name_(shownName), largestPointer_(largestPointer) {}

  CheckResult run();

 private:
  FileTable files_;
  ErrorTrap trap_;
  RunState state_;
  std::optional<ByteTrail> trail_;  // opened once the name is known to be a regular file
  std::string path_;
  std::string name_;
  std::int64_t largestPointer_;
  CheckResult result_;

  bool inHeader_ = true;
  bool headerStopped_ = false;  // a directive stops every run: the reader went no further
  bool previousCut_ = false;
  bool lastWasPadding_ = false;
  std::int64_t openMuse_ = 0;   // the first line of a muse not closed yet, 0 for none
  std::int64_t lastCaret_ = 0;  // the caret line read last: the highest a saved pointer can be
  std::array<std::int64_t, kHeaderTexts> topSetAt_{};
  std::array<std::int64_t, kHeaderTexts> bottomSetAt_{};
  std::int64_t countSetAt_ = 0;
  Tally crLf_, bareLf_, loneCr_, nuls_, utf8_;
  std::string utf8Example_;
  std::array<Tally, kRepeatedKinds> repeated_{};  // every line of each kind
  std::array<Tally, kRepeatedKinds> unshown_{};   // those past the first few

  // Counts a line of a repeated kind; true while it is among the first few, to be told alone.
  bool showing(Repeated kind, std::int64_t line) {
    const auto k = static_cast<std::size_t>(kind);
    repeated_[k].add(line);
    if (repeated_[k].count <= kShownOfAKind) return true;
    unshown_[k].add(line);
    return false;
  }

  void add(std::int64_t line, std::string text) {
    result_.remarks.push_back({line, true, std::move(text)});
  }
  void note(std::int64_t line, std::string text) {
    result_.remarks.push_back({line, false, std::move(text)});
  }

  void lineRead(const std::string& text);
  void headerLine(const HeaderLine& line);
  void museLine(std::int64_t number, const std::string& text, bool afterCut);
  void readHeaderBlock();
  void readMuses();
  void tellFileFaults();
};

void Walk::lineRead(const std::string& text) {
  const std::int64_t number = ++result_.lines;
  const bool afterCut = previousCut_;  // this line is the rest of a longer one
  const LineBytes bytes = trail_->next(bytesTaken(files_, kDataFile), text);
  lastWasPadding_ = bytes.padding;
  const auto lineFeeds = std::count(text.begin(), text.end(), kLF);
  if (lineFeeds > 0) bareLf_.add(number, lineFeeds);
  if (bytes.ending == LineEnd::CrLf) crLf_.add(number);
  if (bytes.ending == LineEnd::LoneCr) loneCr_.add(number);
  if (bytes.nuls > 0) nuls_.add(number, static_cast<std::int64_t>(bytes.nuls));
  if (number == 1 && hasByteOrderMark(text)) {
    add(number,
        "starts with a UTF-8 byte-order mark, which the program shows as three signs "
        "and which spoils a directive or a caret line here; convert the file with " +
            std::string(kConvert));
  }
  const Utf8Letters letters =
      utf8Letters(number == 1 ? withoutByteOrderMark(text) : std::string_view(text));
  if (letters.count > 0) {
    if (utf8_.count == 0) utf8Example_ = letters.first;
    utf8_.add(number, letters.count);
  }
  // A line of exactly 255 characters is cut too: its line end alone is read as the next line.
  if (bytes.ending == LineEnd::Cut && !afterCut && lineFeeds == 0 &&
      showing(Repeated::LongPiece, number)) {
    add(number,
        "has 255 characters or more: the program takes 255 of them as one line and what "
        "follows, even its line end alone, as the next, each counted and shown as a line of its "
        "own; keep it under 255 characters");
  }
  previousCut_ = bytes.ending == LineEnd::Cut;
  if (!inHeader_) museLine(number, text, afterCut);
}

void Walk::headerLine(const HeaderLine& line) {
  const std::int64_t number = result_.lines;  // the line just read
  const std::string shown = line.text.size() > 6 ? line.text.substr(6) : std::string();
  switch (line.effect) {
    case HeaderEffect::End:
      note(number, "the header ends here");
      inHeader_ = false;
      result_.headerEnd = number;
      lastCaret_ = number;  // with no muse after it, the run saves this line
      return;
    case HeaderEffect::Beep:
      note(number, "beep at the end of each run");
      return;
    case HeaderEffect::TopLine:
    case HeaderEffect::BottomLine: {
      const bool top = line.effect == HeaderEffect::TopLine;
      auto& setAt = top ? topSetAt_ : bottomSetAt_;
      std::string text = std::string(top ? "top" : "bottom") + " line " +
                         std::to_string(line.slot) + " is " + quoted(shown);
      text += line.slot <= 2 ? (top ? ", shown above the muses" : ", shown below the muses")
                             : ", shown where a muse has the line ^" +
                                   std::string(top ? "Thd" : "Bhd") + std::to_string(line.slot);
      if (setAt[line.slot] > 0)
        text += " (in place of line " + std::to_string(setAt[line.slot]) + ")";
      setAt[line.slot] = number;
      note(number, text);
      return;
    }
    case HeaderEffect::Count: {
      std::string text = plural(line.slot, "muse", "muses") + " each run";
      if (countSetAt_ > 0) text += " (in place of line " + std::to_string(countSetAt_) + ")";
      countSetAt_ = number;
      note(number, text);
      return;
    }
    case HeaderEffect::Comment:
      if (isBlankedCaret(line.text)) {
        if (!showing(Repeated::HeaderCaret, number)) return;
        add(number, quoted(line.text) +
                        " is no caret line, because of its blanks, so the header "
                        "does not end here; make it exactly ^");
      } else if (auto reason = nearMissReason(line.text)) {
        if (showing(Repeated::NearMiss, number)) add(number, *reason);
      }
      return;
  }
}

void Walk::museLine(std::int64_t number, const std::string& text, bool afterCut) {
  if (isCaretLine(text)) {
    lastCaret_ = number;
    if (result_.headerEnd == 0) {
      result_.headerEnd = number;  // after a stopping directive: where the header would end
      return;
    }
    ++result_.muses;
    openMuse_ = 0;
    return;
  }
  if (result_.headerEnd == 0) return;
  if (openMuse_ == 0) openMuse_ = number;
  if (isBlankedCaret(text)) {
    if (!showing(Repeated::MuseCaret, number)) return;
    add(number, quoted(text) +
                    " is no caret line, because of its blanks: the muses above and "
                    "below it run together as one; make it exactly ^");
    return;
  }
  const bool partOfLongLine = afterCut || text.size() == kLongestPiece;
  if (text.size() >= kRowWidth && !partOfLongLine &&
      text.find(static_cast<char>(kLF)) == std::string::npos) {
    if (!showing(Repeated::WideLine, number)) return;
    add(number, text.size() == kRowWidth
                    ? "has 80 characters: it fills its row, and an empty row follows it; shorten "
                      "it"
                    : "has " + std::to_string(text.size()) +
                          " characters: it goes on in the next row of the screen; keep lines "
                          "under 80 characters");
    return;
  }
  if (headerStopped_ || !isInlineDirectivePrefix(text)) return;
  if (text.size() == kPrefixOnly) {
    if (!showing(Repeated::BarePrefix, number)) return;
    add(number, quoted(text) +
                    " has no digit: the program stops at this line with \"ERROR # 5 :  " +
                    std::to_string(kTestInlineDigit) +
                    "  occurred!\"; add the digit of the header "
                    "text to call up, or change the line");
  } else if (text.size() == kShortDirective && hasDigitAt5(text, '0')) {
    const int n = digitAt5(text);
    const bool top = text[1] == 'T' || text[1] == 't';
    const std::string& called = top ? state_.TopLines[n] : state_.BottomLines[n];
    if (called.empty() && showing(Repeated::UnsetText, number)) {
      add(number, quoted(text) + " calls up " + (top ? "top" : "bottom") + " line " +
                      std::to_string(n) + ", which no header directive sets: it shows nothing");
    }
  }
}

void Walk::readHeaderBlock() {
  const std::string lineFeed(1, '\n');
  HeaderReader reader{files_,
                      trap_,
                      state_,
                      lineFeed,
                      [this](Single, const std::string& text) { lineRead(text); },
                      [this](const HeaderLine& line) { headerLine(line); }};
  try {
    readHeader(reader);
  } catch (RunError& error) {
    const Location at = trap_.location.value_or(0);
    if (error.code == code::kInputPastEnd && at == kReadHeaderLine) return;  // no caret line
    if (error.code == code::kIllegalFunctionCall &&
        (at == kStoreTopLine || at == kStoreBottomLine)) {
      add(result_.lines, std::string("is a ") + (at == kStoreTopLine ? "top" : "bottom") +
                             " line directive with a digit and no text: every run stops here with "
                             "\"ERROR # 5 :  " +
                             std::to_string(at) +
                             "  occurred!\"; add a blank and the text, or delete the line");
      headerStopped_ = true;
      inHeader_ = false;
      return;
    }
    throw;
  }
}

void Walk::readMuses() {
  while (!atEnd(files_, kDataFile)) lineRead(readLine(files_, kDataFile));
}

void Walk::tellFileFaults() {
  for (std::size_t k = 0; k < kRepeatedKinds; ++k) {
    const Tally& rest = unshown_[k];
    if (rest.count == 0) continue;
    result_.remarks.push_back({rest.firstLine, true,
                               "and " + std::to_string(rest.count) + " more " + kRepeatedWhat[k] +
                                   ", the first of them here (" +
                                   std::to_string(repeated_[k].count) + " in all)",
                               rest.count});
  }
  const std::string sedFix = "sed -i 's/\\r*$/\\r/' " + name_;
  // sed sees lines split at LF only, so a CR inside one is out of its reach; perl's look-ahead
  // finds every CR without an LF after it.
  const std::string crFix = "perl -pi -e 's/\\r(?!\\n)/\\r\\n/g' " + name_;
  if (bareLf_.count > 0 && crLf_.count == 0) {
    add(1,
        "its lines end with LF alone: the program reads the whole file as one line (cut into "
        "pieces of 255 characters); give every line a CR LF end with " +
            sedFix + " (or unix2dos " + name_ + ")");
  } else if (bareLf_.count > 0) {
    add(bareLf_.firstLine,
        "holds a line end of LF alone (" +
            plural(bareLf_.count, "such line end", "such line ends") +
            " in the file, the first here): the program joins the lines on either side into "
            "one; end every line with CR LF: " +
            sedFix);
  }
  if (loneCr_.count > 0) {
    add(loneCr_.firstLine,
        "ends with a CR alone (" + plural(loneCr_.count, "such line end", "such line ends") +
            " in the file, the first here): the program takes it for a line end, most editors "
            "do not; end every line with CR LF: " +
            crFix);
  }
  if (nuls_.count > 0) {
    add(nuls_.firstLine, "holds NUL bytes (" + std::to_string(nuls_.count) +
                             " in the file, the first here), which the program drops unseen; "
                             "remove them with tr -d '\\000'");
  }
  if (utf8_.count > 0) {
    add(utf8_.firstLine,
        "holds UTF-8 letters such as " + quoted(utf8Example_) + " (" +
            plural(utf8_.count, "letter", "letters") +
            " in the file, the first here): the program shows each as two or three other signs; "
            "convert the file with " +
            kConvert +
            " (letters the PC character set lacks become "
            "their nearest plain ones)");
  }
  const std::uint64_t after = trail_->bytesAfterMark();
  if (trail_->markAt()) {
    if (after > 0) {
      add(result_.lines,
          "is followed by the end byte 0x1A, before the end of the file: the "
          "program reads no further, so the " +
              plural(static_cast<std::int64_t>(after), "byte", "bytes") +
              " after it are never read; remove it from there");
    }
  } else if (lastWasPadding_) {
    add(result_.lines,
        "is an empty line the program reads after the end, because the file does not end with "
        "the byte 0x1A: it shows as an empty row above the first muse after every wrap; add "
        "the byte with printf '\\032' >> " +
            name_);
  }
  if (result_.headerEnd == 0) {
    add(0,
        "no line is exactly ^, so the header never ends: every run stops with \"ERROR # 62 :  "
        "2420  occurred!  Missing initial ^.\"; end the header with a line that is only ^");
  } else if (result_.muses == 0 && !headerStopped_) {
    add(0,
        "no muse is closed by a caret line after the header: every run shows \"No closing ^.\" "
        "on its error line; add muses, each followed by a line that is only ^");
  }
  if (openMuse_ > 0 && !(lastWasPadding_ && openMuse_ == result_.lines)) {
    add(openMuse_,
        "starts a muse that no caret line closes: it is shown, and the first muse of "
        "the file right below it; end the file with a line that is only ^");
  }
  // The pointer saved is the caret line that closed the last muse shown, or the header's when
  // there is none; lines after the last caret line never become one.
  if (lastCaret_ > largestPointer_ && !headerStopped_) {
    add(lastCaret_, "is a caret line past the last line the pointer can name (" +
                        std::to_string(largestPointer_) +
                        "): a run that stops here saves a pointer on which every later run stops "
                        "with \"ERROR # 6 :  1430  occurred!\"; split the file");
  }
}

CheckResult Walk::run() {
  struct stat st {};
  if (stat(path_.c_str(), &st) != 0) {
    result_.failure = std::strerror(errno);
    return result_;
  }
  if (S_ISDIR(st.st_mode)) {
    result_.failure = "it is a directory";
    return result_;
  }
  if (!S_ISREG(st.st_mode)) {
    result_.failure = "it is not a regular file, and the program would not open it";
    return result_;
  }
  const int fd = ::open(path_.c_str(), O_RDONLY);
  if (fd < 0) {
    result_.failure = std::strerror(errno);
    return result_;
  }
  ::close(fd);
  try {
    openFile(files_, kDataFile, path_, FileMode::Input);
  } catch (RunError&) {
    result_.failure = "it cannot be opened for reading";
    return result_;
  }
  trail_.emplace(path_);
  if (!trail_->opened()) {
    result_.failure = "it cannot be opened for reading";
    return result_;
  }
  try {
    readHeaderBlock();
    readMuses();
  } catch (RunError& error) {
    result_.failure = "reading it failed with error " + std::to_string(error.code);
    return result_;
  }
  tellFileFaults();
  result_.readable = true;
  std::stable_sort(result_.remarks.begin(), result_.remarks.end(),
                   [](const Remark& a, const Remark& b) {
                     if (a.line == 0 || b.line == 0) return a.line != 0 && b.line == 0;
                     return a.line < b.line;
                   });
  return result_;
}

}  // namespace

std::int64_t CheckResult::findings() const {
  std::int64_t count = 0;
  for (const Remark& remark : remarks) {
    if (remark.finding) count += remark.count;
  }
  return count;
}

CheckResult checkDataFile(const std::string& path, const std::string& shownName,
                          std::int64_t largestPointer) {
  return Walk(path, shownName, largestPointer).run();
}

std::string reportText(const CheckResult& result, const std::string& shownName) {
  std::string text;
  for (const Remark& remark : result.remarks) {
    text.append(shownName);
    if (remark.line > 0) text.append(":").append(std::to_string(remark.line));
    text.append(remark.finding ? ": " : ": note: ").append(remark.text).append("\n");
  }
  text.append("lines ").append(std::to_string(result.lines));
  text.append(", header ends at line ").append(std::to_string(result.headerEnd));
  text.append(", ").append(std::to_string(result.muses)).append(" muses, ");
  text.append(std::to_string(result.findings())).append(" findings\n");
  return text;
}

int exitStatus(const CheckResult& result) {
  if (!result.readable) return 2;
  return result.findings() > 0 ? 1 : 0;
}

}  // namespace ridizudi::check
