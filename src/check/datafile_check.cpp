#include "check/datafile_check.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "app/context.h"
#include "app/datafile.h"
#include "app/errorline.h"
#include "app/locations.h"
#include "check/byte_trail.h"
#include "check/character_names.h"
#include "check/heard_characters.h"
#include "check/near_miss.h"
#include "check/next_run.h"
#include "check/quoted.h"
#include "check/screen_rows.h"
#include "check/utf8.h"
#include "console/runerror.h"
#include "console/screen.h"
#include "files/newfile.h"
#include "files/seqfile.h"
#include "text/dataform.h"
#include "text/formdecision.h"
#include "text/pagechoice.h"
#include "text/rulebytes.h"
#include "text/utf8sequence.h"

namespace ridizudi::check {

namespace {

constexpr std::size_t kRowWidth = 80;       // a muse line this long takes more than one row
constexpr std::size_t kShortDirective = 5;  // "^Thd3": a muse line that calls up a header text
constexpr std::size_t kPrefixOnly = 4;      // "^Thd": no digit to call up
constexpr std::int64_t kShownOfAKind = 10;

// 1204 as "1,204".
std::string thousands(std::size_t count) {
  const std::string digits = std::to_string(count);
  std::string text;
  for (std::size_t k = 0; k < digits.size(); ++k) {
    if (k > 0 && (digits.size() - k) % 3 == 0) text += ',';
    text += digits[k];
  }
  return text;
}

std::string plural(std::int64_t count, const std::string& one, const std::string& many) {
  const std::string number =
      count < 0 ? std::to_string(count) : thousands(static_cast<std::size_t>(count));
  return number + " " + (count == 1 ? one : many);
}

// The UTF-8 sequence that starts at `offset` of `text`.
std::string letterAt(std::string_view text, std::uint64_t offset) {
  if (offset >= text.size()) return {};
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data() + offset);
  const std::size_t length = sequenceStart(bytes[0]).length;
  return std::string(text.substr(offset, std::min<std::size_t>(length, text.size() - offset)));
}

std::string replaced(std::string text, std::string_view from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

std::string stopLine(int code, Location at, std::string_view context = {}) {
  return errorLineText(code, toSingle(at), context);
}

bool isAscii(std::string_view text) {
  return asciiLength(reinterpret_cast<const unsigned char*>(text.data()), text.size()) ==
         text.size();
}

bool isPrintableAscii(std::string_view text) {
  return printableAsciiLength(reinterpret_cast<const unsigned char*>(text.data()), text.size()) ==
         text.size();
}

constexpr unsigned char kPcNoBreakSpace = 0xFF;  // code 255: a blank to the eye
constexpr std::size_t kLongestCaretLook = 256;   // bytes of a line that may look like a caret

bool isAsciiBlank(char32_t c) {
  return c == ' ' || c == '\t';
}

// The code points of a line's bytes in the file, without its line end; none where a byte is no
// UTF-8.
std::optional<std::vector<char32_t>> codePointsOf(std::string_view raw) {
  while (!raw.empty() && (raw.back() == kLF || raw.back() == kCR)) raw.remove_suffix(1);
  std::vector<char32_t> points;
  const auto* bytes = reinterpret_cast<const unsigned char*>(raw.data());
  for (std::size_t at = 0; at < raw.size();) {
    const SequenceStart start = sequenceStart(bytes[at]);
    if (start.length == 0 || start.length > raw.size() - at ||
        !isWholeSequence(bytes + at, start)) {
      return std::nullopt;
    }
    points.push_back(codePointOf(bytes + at, start.length));
    at += start.length;
  }
  return points;
}

// A line that looks like a caret line and is none: one caret, and around it nothing but blanks,
// tabs and characters that show as a blank or as nothing (code 255 of a PC file; in UTF-8 the
// no-break and other spaces, zero-width characters, marks of direction). What a remark leads
// with: the line quoted where its blanks are ASCII, else the characters around the caret named.
// Whether a line of `rawSize` bytes in the file may be such a line: most lines are told apart by
// their length or by their first byte, in a PC file that of its text, in UTF-8 that in the file
// (`rawFirst`, -1 for none): only a byte of a letter beyond ASCII may be an unseen one.
bool mayLookLikeCaret(const std::string& text, std::uint64_t rawSize, bool utf8, int rawFirst) {
  if (text.empty() || rawSize > kLongestCaretLook) return false;
  const auto opens = [](int byte) { return byte == ' ' || byte == '\t' || byte == '^'; };
  if (utf8) {
    if (rawFirst >= 0 && rawFirst < 0x80 && !opens(rawFirst)) return false;
  } else if (const auto lead = static_cast<unsigned char>(text[0]);
             !opens(lead) && lead != kPcNoBreakSpace) {
    return false;
  }
  return text.find('^') != std::string::npos && !isCaretLine(text);
}

// `raw`: the line's bytes in the file, which tell a line of UTF-8 text.
std::optional<std::string> blankedCaret(const std::string& text, std::string_view raw, bool utf8) {
  std::vector<char32_t> points;
  if (utf8) {
    std::optional<std::vector<char32_t>> decoded = codePointsOf(raw);
    if (!decoded) return std::nullopt;
    points = std::move(*decoded);
  } else {
    for (char c : text) {
      const auto code = static_cast<unsigned char>(c);
      // In the PC character set code 255 is the no-break space.
      points.push_back(code == kPcNoBreakSpace ? char32_t{0xA0} : code);
    }
  }
  int carets = 0;
  std::vector<char32_t> others;  // around the caret, other than ASCII blanks
  for (char32_t c : points) {
    if (c == '^') {
      ++carets;
    } else if (!isAsciiBlank(c)) {
      if (c < 0x80 || !isInvisible(c)) return std::nullopt;
      if (std::find(others.begin(), others.end(), c) == others.end()) others.push_back(c);
    }
  }
  if (carets != 1) return std::nullopt;
  if (others.empty()) return quoted(text, CodePage::k437);  // blanks and a caret: ASCII alone
  std::string names;
  for (char32_t c : others) {
    names += (names.empty() ? "" : ", ") + namedCodePoint(c);
    if (!utf8) names += " (code 255 of the PC character set)";
  }
  return "a caret with " + names + " around it";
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

// The file's window, which its form and its letters are told by, as the reader cuts it.
std::string windowOf(int fd) {
  std::string head(kFormWindow, '\0');
  std::size_t have = 0;
  while (have < head.size()) {
    const ssize_t got =
        ::pread(fd, head.data() + have, head.size() - have, static_cast<off_t>(have));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    have += static_cast<std::size_t>(got);
  }
  head.resize(have);
  return std::string(formWindow(head));
}

// A file named as the data file in other letters, in the directory of `path`.
std::optional<std::string> otherCaseOf(const std::string& path) {
  const std::string leaf = leafOf(path);
  if (strcasecmp(leaf.c_str(), std::string(kDataFileName).c_str()) != 0) return std::nullopt;
  const std::string directory = directoryOf(path);
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(directory.c_str()), ::closedir);
  if (!dir) return std::nullopt;
  for (dirent* entry = ::readdir(dir.get()); entry != nullptr; entry = ::readdir(dir.get())) {
    if (leaf != entry->d_name && strcasecmp(leaf.c_str(), entry->d_name) == 0) {
      return path.substr(0, path.size() - leaf.size()) + entry->d_name;
    }
  }
  return std::nullopt;
}

class Walk {
 public:
  Walk(const std::string& path, const std::string& shownName, std::int64_t largestPointer,
       FileSystem& fs, std::optional<CodePage> namedPage)
      : files_("", fs),
        path_(path),
        name_(shownName),
        largestPointer_(largestPointer),
        pageNamed_(namedPage.has_value()) {
    files_.codePage = namedPage;
  }

  CheckResult run();

 private:
  FileTable files_;
  ErrorTrap trap_;
  RunState state_;
  std::optional<ByteTrail> trail_;
  std::unique_ptr<ScreenRows> rows_;  // made once the header has set the top and bottom lines
  std::string path_;
  std::string name_;
  std::string asked_;  // the name asked for, when another file is read in its place
  std::int64_t largestPointer_;
  CheckResult result_;
  std::size_t beforeReading_ = 0;  // the remarks on the file's name, told before its bytes
  bool pageNamed_ = false;         // the code page is the user's, not the file's choice
  std::string window_;             // the file's bytes its form and page are told by
  FormEvidence evidence_;          // what the form was told by
  // Offsets in the file of bytes the remarks name by their lines, in order, and those lines.
  std::vector<std::uint64_t> placing_;
  std::vector<std::int64_t> placedLines_;
  std::size_t placed_ = 0;

  DataForm form_;
  CodePage page_ = CodePage::k437;  // the run's, once the window has been read
  bool inHeader_ = true;
  bool previousCut_ = false;
  bool lastWasPadding_ = false;
  std::optional<std::string> caretLook_;  // the line read last looks like a caret line, and is none
  bool museEmpty_ = true;                 // the muse being read holds nothing but empty lines
  std::int64_t openMuse_ = 0;             // the first line of a muse not closed yet, 0 for none
  std::int64_t lastCaret_ = 0;  // the caret line read last: the highest a saved pointer can be
  std::array<std::int64_t, kHeaderTexts> topSetAt_{};
  std::array<std::int64_t, kHeaderTexts> bottomSetAt_{};
  std::int64_t countSetAt_ = 0;
  Tally crLf_, bareLf_, loneCr_, nuls_, utf8_;
  std::string utf8Example_;
  std::array<Tally, kKindCount> repeated_{};  // every line of each kind
  std::array<Tally, kKindCount> unshown_{};   // those past the first few
  // Each line's bytes decoded on their own, as the reader decodes them; what each character
  // became is kept from line to line.
  FormDecoder characters_ = charactersIn(CodePage::k437);
  FormDecoder charactersIn(CodePage page) {
    return {DataForm{false, true}, page,
            [this](const DecodedCluster& cluster) { tellCharacter(cluster); }};
  }
  std::int64_t charactersLine_ = 0;  // the line whose characters are being told
  std::int64_t toldLine_ = 0;        // the line whose characters told_ holds
  ToldCharacters told_;
  HeardCharacters heard_;
  std::uint64_t heardFrom_ = 0;  // the file's bytes decoded before the reader's were heard
  bool previousEnded_ = false;   // the line read last ended with CR LF or LF

  // Counts a line of a repeated kind; true while it is among the first few, to be told alone.
  bool showing(Kind kind, std::int64_t line) {
    const auto k = static_cast<std::size_t>(kind);
    repeated_[k].add(line);
    if (repeated_[k].count <= kShownOfAKind) return true;
    unshown_[k].add(line);
    return false;
  }

  // A remark of `kind` at `line`: `lead`, what the kind says, and its fix; `stop` the error line
  // a run stops with.
  void tell(Kind kind, std::int64_t line, const std::string& lead, const std::string& stop = {},
            Stop where = Stop::None) {
    const KindText& k = kindText(kind);
    std::string text = lead + replaced(replaced(std::string(k.what), "{stop}", stop), "{page}",
                                       std::to_string(pageNumber(page_)));
    if (!k.fix.empty()) {
      const std::string fix =
          replaced(replaced(std::string(k.fix), "{new}", shellWord(name_ + ".new")), "{pointer}",
                   shellWord(pointerName()));
      text +=
          "; " + replaced(replaced(fix, "{file}", shellWord(name_)), "{asked}", shellWord(asked_));
    }
    result_.remarks.push_back({line, k.finding, std::move(text), 1, where});
  }
  void note(std::int64_t line, std::string text) {
    result_.remarks.push_back({line, false, std::move(text)});
  }

  void lineRead(const std::string& text);
  void tellCharacters(std::int64_t number, const LineBytes& bytes, std::uint64_t end);
  void tellCharacter(const DecodedCluster& cluster);
  bool toldOnLine(std::string_view what);
  void headerLine(const HeaderLine& line);
  void museLine(std::int64_t number, const std::string& text, bool afterCut, bool holdsLf,
                bool cells);
  void inlineLine(std::int64_t number, const std::string& text);
  void readHeaderBlock();
  void readMuses();
  void tellSummedUp();
  void tellLineEnds();
  void tellEndByte();
  void tellStructure();
  void weigh(const std::string& window);
  std::string linesOf(const std::vector<std::uint64_t>& offsets) const;
  std::int64_t lineOf(std::uint64_t offset) const;
  void tellLetters(const std::string& window);
  void tellScreenRows();
  void tellPointerDirectory();
  void tellNextRun(int fd);
  // The pointer file beside the data file, as the remarks name it.
  std::string pointerName() const {
    return name_.substr(0, name_.size() - leafOf(name_).size()) + std::string(kPointerFileName);
  }
  void tellForm();
  void tellUtf16(std::string_view window);
  bool open(int& fd, struct stat& st);
  void tellOtherCase();
};

void Walk::lineRead(const std::string& text) {
  const std::int64_t number = ++result_.lines;
  const bool afterCut = previousCut_;  // this line is the rest of a longer one
  const std::uint64_t end = bytesTaken(files_, kDataFile);
  const LineBytes bytes = trail_->next(end, text);
  lastWasPadding_ = bytes.padding;
  for (; placed_ < placing_.size() && placing_[placed_] < end; ++placed_) {
    placedLines_[placed_] = number;
  }
  // Most lines are printable ASCII alone, or else codes that each take a cell of the screen:
  // one pass tells that they hold no LF, and no letter of UTF-8 or none that the screen acts on.
  // A UTF-8 line's letters are told by its decoding, so it needs only the pass for the cells.
  const bool printable = !form_.utf8 && isPrintableAscii(text);
  const bool cells = printable || onlyTakesCells(text);
  const auto lineFeeds = cells || text.find(static_cast<char>(kLF)) == std::string::npos
                             ? std::ptrdiff_t{0}
                             : std::count(text.begin(), text.end(), kLF);
  if (lineFeeds > 0) bareLf_.add(number, lineFeeds);
  if (bytes.ending == LineEnd::CrLf) crLf_.add(number);
  if (bytes.ending == LineEnd::LoneCr) loneCr_.add(number);
  if (bytes.nuls > 0) nuls_.add(number, static_cast<std::int64_t>(bytes.nuls));
  if (form_.utf8) {
    tellCharacters(number, bytes, end);
  } else if (!printable) {
    if (number == 1 && hasByteOrderMark(text)) tell(Kind::ByteOrderMark, number, "");
    const Utf8Letters letters =
        utf8Letters(number == 1 ? withoutByteOrderMark(text) : std::string_view(text));
    if (letters.count > 0) {
      if (utf8_.count == 0) utf8Example_ = letters.first;
      utf8_.add(number, letters.count);
    }
  }
  // A line of exactly 255 characters is cut too: its line end alone is read as the next line.
  if (bytes.ending == LineEnd::Cut && !afterCut && lineFeeds == 0 &&
      showing(Kind::LongLine, number)) {
    tell(Kind::LongLine, number, "");
  }
  previousCut_ = bytes.ending == LineEnd::Cut;
  previousEnded_ = bytes.ending == LineEnd::CrLf || bytes.ending == LineEnd::Lf;
  caretLook_.reset();
  // A PC line is measured by its text: the NULs among its bytes are dropped unseen.
  if (mayLookLikeCaret(text, form_.isPc() ? text.size() : bytes.taken, form_.utf8, bytes.first)) {
    caretLook_ = blankedCaret(text, form_.utf8 ? trail_->keptBytes(bytes) : text, form_.utf8);
  }
  if (!inHeader_) museLine(number, text, afterCut, lineFeeds > 0, cells);
}

// What became of each character of a line of UTF-8 text that the code page lacks as it is.
void Walk::tellCharacters(std::int64_t number, const LineBytes& bytes, std::uint64_t end) {
  charactersLine_ = number;
  // A line between line ends, all of whose bytes the reader's decoding was heard on and kept,
  // breaks into the characters the reader met in it: its own decoding would start and end as
  // the reader's did. Any other line (cut, at the file's start or end, after a lone CR) is
  // decoded on its own, as the line's text.
  const bool asHeard = previousEnded_ && bytes.start >= heardFrom_ && bytes.keptWhole &&
                       bytes.taken == end - bytes.start &&
                       (bytes.ending == LineEnd::CrLf || bytes.ending == LineEnd::Lf ||
                        bytes.ending == LineEnd::LoneCr);
  heard_.passUpTo(end, [&](const DecodedCluster& cluster) {
    if (asHeard) tellCharacter(cluster);
  });
  // ASCII stays as it is and is not told: most lines need no decoding.
  if (asHeard) return;
  const std::string raw = trail_->keptBytes(bytes);
  if (!isAscii(raw)) characters_.decodeText(raw);
}

// Whether the line being told has told of `what` already: each character is told once a line.
bool Walk::toldOnLine(std::string_view what) {
  if (toldLine_ != charactersLine_) {
    told_.clear();
    toldLine_ = charactersLine_;
  }
  return told_.told(what);
}

void Walk::tellCharacter(const DecodedCluster& cluster) {
  const std::int64_t number = charactersLine_;
  if (!cluster.wellFormed) {
    // Told by its value: the byte itself is no text a terminal shows.
    if (toldOnLine(cluster.text) || !showing(Kind::NotUtf8, number)) return;
    tell(Kind::NotUtf8, number,
         namedCharacters(cluster.text) + " is shown as " +
             quoted(std::string(cluster.codes), page_));
    return;
  }
  if (cluster.continued && showing(Kind::LongCharacter, number)) {
    tell(Kind::LongCharacter, number, "a character has more than 31 code points");
  }
  if (cluster.fate == GlyphFate::Exact || toldOnLine(cluster.text)) return;
  const std::optional<ActedOnCode> actedOn =
      cluster.fate == GlyphFate::Unknown ? actedOnCodeShowing(cluster.text) : std::nullopt;
  const Kind kind = cluster.fate == GlyphFate::Plain      ? Kind::PlainForm
                    : cluster.fate == GlyphFate::Unmarked ? Kind::Unmarked
                    : actedOn                             ? Kind::ActedOnGlyph
                                                          : Kind::UnknownCharacter;
  if (!showing(kind, number)) return;
  // A character the program loses, or one that shows nothing, is named: quoted, the reader
  // would see nothing of it, or only what the terminal makes of it.
  const bool named = kind == Kind::ActedOnGlyph || kind == Kind::UnknownCharacter ||
                     isInvisible(firstCodePoint(cluster.text));
  std::string text =
      (named ? namedCharacters(cluster.text) : "\"" + std::string(cluster.text) + "\"") +
      " is shown as " + quotedCodes(std::string(cluster.codes), page_);
  if (actedOn) {
    text += " (the sign of code " + std::to_string(actedOn->code) +
            " of the PC character set, which the program takes as " +
            std::string(actedOn->meaning) + ")";
  }
  tell(kind, number, text);
}

void Walk::headerLine(const HeaderLine& line) {
  const std::int64_t number = result_.lines;  // the line just read
  const std::string shown = line.text.size() > 6 ? line.text.substr(6) : std::string();
  switch (line.effect) {
    case HeaderEffect::End:
      // A fortune collection is read as if a line ^ stood before its first line.
      note(number, form_.fortune && number == 1
                       ? "the header ends here, at the line ^ a fortune collection is read as "
                         "starting with: each line number is one more than your editor's"
                       : "the header ends here");
      inHeader_ = false;
      result_.headerEnd = number;
      lastCaret_ = number;  // with no muse after it, the run saves this line
      rows_ = std::make_unique<ScreenRows>(state_);
      return;
    case HeaderEffect::Beep:
      note(number, "beep at the end of each run");
      return;
    case HeaderEffect::TopLine:
    case HeaderEffect::BottomLine: {
      const bool top = line.effect == HeaderEffect::TopLine;
      auto& setAt = top ? topSetAt_ : bottomSetAt_;
      std::string text = std::string(top ? "top" : "bottom") + " line " +
                         std::to_string(line.slot) + " is " + quoted(shown, page_);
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
      if (caretLook_) {
        if (showing(Kind::HeaderCaret, number)) tell(Kind::HeaderCaret, number, *caretLook_);
      } else if (auto reason = nearMissReason(line.text, page_)) {
        if (showing(Kind::NearMiss, number)) tell(Kind::NearMiss, number, *reason);
      }
      return;
  }
}

void Walk::museLine(std::int64_t number, const std::string& text, bool afterCut, bool holdsLf,
                    bool cells) {
  if (isCaretLine(text)) {
    if (museEmpty_ && showing(Kind::EmptyMuse, number)) tell(Kind::EmptyMuse, number, "");
    museEmpty_ = true;
    lastCaret_ = number;
    ++result_.muses;
    openMuse_ = 0;
    rows_->caretLine(number);
    return;
  }
  rows_->museLine(number, text, cells);
  if (openMuse_ == 0) openMuse_ = number;
  if (!text.empty()) museEmpty_ = false;
  if (caretLook_) {
    if (showing(Kind::MuseCaret, number)) tell(Kind::MuseCaret, number, *caretLook_);
    return;
  }
  const bool partOfLongLine = afterCut || text.size() == kMaxItemLength;
  if (text.size() >= kRowWidth && !partOfLongLine && !holdsLf) {
    if (!showing(Kind::WideLine, number)) return;
    tell(Kind::WideLine, number,
         text.size() == kRowWidth
             ? "has 80 characters: it fills its row, and an empty row follows it; shorten it"
             : "has " + std::to_string(text.size()) +
                   " characters: it goes on in the next row of the screen; keep lines under 80 "
                   "characters");
    return;
  }
  if (isInlineDirectivePrefix(text)) inlineLine(number, text);
}

void Walk::inlineLine(std::int64_t number, const std::string& text) {
  if (text.size() == kPrefixOnly) {
    if (showing(Kind::BarePrefix, number)) {
      tell(Kind::BarePrefix, number, quoted(text, page_),
           stopLine(code::kIllegalFunctionCall, kTestInlineDigit), Stop::Muse);
    }
  } else if (text.size() == kShortDirective && hasDigitAt5(text, '0')) {
    const int n = digitAt5(text);
    const bool top = text[1] == 'T' || text[1] == 't';
    const std::string& called = top ? state_.TopLines[n] : state_.BottomLines[n];
    if (called.empty() && showing(Kind::UnsetText, number)) {
      tell(Kind::UnsetText, number,
           quoted(text, page_) + " calls up " + (top ? "top" : "bottom") + " line " +
               std::to_string(n));
    }
  }
}

// A directive that stops every run is told, and the header is read on from the next line, as
// the program would once the directive is mended.
void Walk::readHeaderBlock() {
  const std::string lineFeed(1, '\n');
  HeaderReader reader{files_,
                      trap_,
                      state_,
                      lineFeed,
                      [this](Single, const std::string& text) { lineRead(text); },
                      [this](const HeaderLine& line) { headerLine(line); }};
  for (;;) {
    try {
      readHeader(reader);
      return;
    } catch (RunError& error) {
      const Location at = trap_.location.value_or(0);
      if (error.code == code::kInputPastEnd && at == kReadHeaderLine) return;  // no caret line
      if (error.code != code::kIllegalFunctionCall ||
          (at != kStoreTopLine && at != kStoreBottomLine)) {
        throw;
      }
      tell(Kind::TextDirectiveWithoutText, result_.lines,
           std::string("is a ") + (at == kStoreTopLine ? "top" : "bottom"),
           stopLine(code::kIllegalFunctionCall, at), Stop::Header);
    }
  }
}

void Walk::readMuses() {
  std::string text;
  while (!atEnd(files_, kDataFile)) {
    readLine(files_, kDataFile, text);
    lineRead(text);
  }
  if (rows_) rows_->fileEnded();
}

void Walk::tellSummedUp() {
  for (std::size_t k = 0; k < kKindCount; ++k) {
    const Tally& rest = unshown_[k];
    if (rest.count == 0) continue;
    // One line left over is told as one, not as "1 more ... lines".
    const std::string rest_text = rest.count == 1 ? "and 1 more of these, here"
                                                  : "and " + std::to_string(rest.count) + " more " +
                                                        std::string(kKinds[k].many) +
                                                        ", the first of them here";
    result_.remarks.push_back({rest.firstLine, kKinds[k].finding,
                               rest_text + " (" + std::to_string(repeated_[k].count) + " in all)",
                               rest.count});
  }
}

void Walk::tellLineEnds() {
  if (bareLf_.count > 0 && crLf_.count == 0) {
    tell(Kind::LfOnly, 1, "");
  } else if (bareLf_.count > 0) {
    tell(Kind::StrayLf, bareLf_.firstLine,
         "holds a line end of LF alone (" +
             plural(bareLf_.count, "such line end", "such line ends"));
  }
  if (loneCr_.count > 0) {
    tell(Kind::LoneCr, loneCr_.firstLine,
         "ends with a CR alone (" + plural(loneCr_.count, "such line end", "such line ends"));
  }
  if (nuls_.count > 0) {
    tell(Kind::Nuls, nuls_.firstLine, "holds NUL bytes (" + std::to_string(nuls_.count));
  }
}

void Walk::tellEndByte() {
  const std::uint64_t after = trail_->bytesAfterMark();
  if (trail_->markAt()) {
    if (after > 0) {
      tell(form_.isPc() ? Kind::EarlyEndByte : Kind::EarlyEndByteLinux, result_.lines,
           "is followed by the end byte 0x1A (nano shows it as ^Z), before the end of the file: "
           "the program reads no further, so the " +
               plural(static_cast<std::int64_t>(after), "byte", "bytes"));
    }
  } else if (lastWasPadding_ && form_.isPc()) {
    // A file in a form of its writer's ends where its bytes end; a fortune collection's last
    // fortune is closed by a caret line read after them.
    tell(Kind::MissingEndByte, result_.lines, "");
  }
}

void Walk::tellStructure() {
  const std::string missingCaret =
      stopLine(code::kInputPastEnd, kReadHeaderLine, kMissingCaretText);
  if (trail_->size() == 0) {
    tell(Kind::EmptyFile, 0, "", missingCaret, Stop::HeaderEnd);
  } else if (result_.headerEnd == 0) {
    tell(Kind::NoHeaderEnd, 0, "", missingCaret, Stop::HeaderEnd);
  } else if (result_.muses == 0) {
    tell(Kind::NoMuse, 0, "", std::string(kNoClosingCaretText));
  }
  if (openMuse_ > 0 && !(lastWasPadding_ && openMuse_ == result_.lines)) {
    tell(Kind::OpenMuse, openMuse_, "");
  }
  // The pointer saved is the caret line that closed the last muse shown, or the header's when
  // there is none; lines after the last caret line never become one.
  if (lastCaret_ > largestPointer_) {
    tell(Kind::PastPointer, lastCaret_,
         "is a caret line past the last line the pointer can name (" +
             std::to_string(largestPointer_));
  }
}

// The evidence the form was told by, and the bytes of it whose lines a remark may name.
void Walk::weigh(const std::string& window) {
  evidence_ = weighDataForm(window);
  placing_ = evidence_.evidenceAt;
  placing_.insert(placing_.end(), evidence_.strayAt.begin(), evidence_.strayAt.end());
  std::sort(placing_.begin(), placing_.end());
  placing_.erase(std::unique(placing_.begin(), placing_.end()), placing_.end());
  placedLines_.assign(placing_.size(), 0);
}

std::int64_t Walk::lineOf(std::uint64_t offset) const {
  const auto at = std::lower_bound(placing_.begin(), placing_.end(), offset);
  if (at == placing_.end() || *at != offset) return 0;
  return placedLines_[static_cast<std::size_t>(at - placing_.begin())];
}

// "line 3", "lines 3, 5 and 9": the lines of the bytes at `offsets`, each once; "and more" where
// the evidence kept no more of them than it holds.
std::string Walk::linesOf(const std::vector<std::uint64_t>& offsets) const {
  std::vector<std::int64_t> lines;
  for (std::uint64_t offset : offsets) {
    const std::int64_t line = lineOf(offset);
    if (line > 0 && std::find(lines.begin(), lines.end(), line) == lines.end()) {
      lines.push_back(line);
    }
  }
  std::string text = lines.size() == 1 ? "line " : "lines ";
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const bool last = k + 1 == lines.size() && offsets.size() < kMostOffsetsKept;
    text += (k == 0 ? "" : last ? " and " : ", ") + std::to_string(lines[k]);
  }
  if (offsets.size() >= kMostOffsetsKept) text += " and more";
  return text;
}

void Walk::tellLetters(const std::string& window) {
  if (form_.utf8) return;  // its letters are read as they are meant
  const FormEvidence& e = evidence_;
  if (e.evidence > 0) {
    // UTF-8 letters outweighed by bytes that are none: both are named by their lines.
    const std::string letter = letterAt(window, e.evidenceAt.front());
    tell(form_.lfEnds ? Kind::Utf8OutweighedLinux : Kind::Utf8Outweighed,
         lineOf(e.evidenceAt.front()),
         "holds UTF-8 letters such as \"" + letter + "\", shown as " + quoted(letter, page_) +
             " (" + thousands(e.evidence) + " in the first 64 KiB, at " + linesOf(e.evidenceAt) +
             "), and more bytes that are no UTF-8 (" + thousands(e.strayBytes) + ", at " +
             linesOf(e.strayAt) + "):");
    return;
  }
  if (!form_.isPc() && e.strayBytes > 0) {
    // Lines written on Linux, with high bytes that are no UTF-8 and no box or block signs.
    const EightBitBytes bytes = eightBitBytes(window);
    if (bytes.letters) {
      tell(bytes.windows1252 ? Kind::EightBitText1252 : Kind::EightBitText,
           lineOf(e.strayAt.front()),
           "holds bytes of 0x80 or above that are no UTF-8 (" + thousands(e.strayBytes) +
               " in the first 64 KiB, at " + linesOf(e.strayAt) +
               "), in lines that end in LF alone: letters of another character set, such as "
               "latin-1 or windows-1252, as editors on Linux write them where told to" +
               (bytes.windows1252 ? " (with its curly quotes at 0x91-0x97)" : ""));
      return;
    }
  }
  if (utf8_.count > 0) {
    const bool pcLetters =
        utf8Letters(window).count == 0 && std::any_of(window.begin(), window.end(), [](char c) {
          return static_cast<unsigned char>(c) >= 0x80;
        });
    tell(pcLetters ? Kind::Utf8AmongPcLetters : Kind::Utf8Letters, utf8_.firstLine,
         "holds UTF-8 letters such as \"" + utf8Example_ + "\", shown as " +
             quoted(utf8Example_, page_) + " (" + plural(utf8_.count, "letter", "letters"));
  } else if (const std::string word = latin1Word(window); !word.empty()) {
    tell(Kind::Latin1Letters, 0,
         "its letters look like those of a Linux editor, such as " + quoted(word, page_));
  }
}

void Walk::tellScreenRows() {
  if (!rows_) return;
  std::vector<std::int64_t> groups;  // where each run of several muses that is too tall starts
  for (const TallRun& run : rows_->tallRuns()) {
    if (run.muses > 1) {
      groups.push_back(run.firstLine);
    } else if (showing(Kind::TallMuse, run.firstLine)) {
      tell(Kind::TallMuse, run.firstLine, "");
    }
  }
  if (groups.empty()) return;
  // One count makes them all: they are told once, at the line that sets it.
  std::sort(groups.begin(), groups.end());
  const auto shown = std::min<std::size_t>(groups.size(), kShownOfAKind);
  std::string starts = groups.size() == 1 ? "line " : "lines ";
  for (std::size_t k = 0; k < shown; ++k) {
    starts += (k == 0 ? "" : ", ") + std::to_string(groups[k]);
  }
  if (groups.size() > shown) starts += " and " + std::to_string(groups.size() - shown) + " more";
  const auto runs = static_cast<std::int64_t>(groups.size());
  tell(Kind::TallGroup, countSetAt_,
       "asks for " + std::to_string(rows_->count()) + " muses a run, and " +
           plural(runs, "run", "runs") + " of them (starting at " + starts + ")" +
           (runs == 1 ? " takes " : " take "));
}

// The form the file is read in, and what in its first 64 KiB told it.
void Walk::tellForm() {
  const FormEvidence& e = evidence_;
  std::string page = "code page " + std::to_string(pageNumber(page_));
  if (pageNamed_) page += ", as --code-page names it";
  std::string text = "read as a PC file: CR LF line ends, letters of the PC character set, " + page;
  std::vector<std::string> why;
  if (!form_.isPc()) {
    std::vector<std::string> parts;
    if (form_.lfEnds) {
      parts.emplace_back("LF line ends");
      why.push_back(thousands(e.lfAlone) + " LF alone against " + thousands(e.crLf) + " CR LF");
    }
    if (form_.utf8) {
      // The page its letters chose, and how many of them have a code there.
      const PageChoice choice = choosePage(window_);
      if (!pageNamed_ && choice.letters > 0) {
        page += ": " + thousands(choice.exactIn(page_)) + " of its " + thousands(choice.letters) +
                (choice.letters == 1 ? " letter has" : " letters have") + " a code there";
      }
      parts.push_back("UTF-8 text, " + page);
      const auto count = [](std::size_t n, const std::string& one, const std::string& many) {
        return plural(static_cast<std::int64_t>(n), one, many);
      };
      why.push_back(e.byteOrderMark
                        ? std::string("a byte-order mark")
                        : count(e.evidence, "character", "characters") + " of UTF-8 against " +
                              count(e.strayBytes, "byte that is", "bytes that are") + " none");
    }
    if (!form_.utf8 && pageNamed_) parts.push_back(page);
    if (form_.fortune) {
      parts.emplace_back("a fortune collection, each % line closing a fortune");
      why.push_back(
          plural(static_cast<std::int64_t>(e.percentLines), "line that is", "lines that are") +
          " only % and none only ^");
    }
    text = "read as written on Linux: ";
    for (std::size_t k = 0; k < parts.size(); ++k) text += (k == 0 ? "" : ", ") + parts[k];
  } else if (e.sequences > 0 && e.evidence == 0) {
    why.emplace_back("its pairs of high bytes that are UTF-8 make no letters: box and block signs");
  }
  if (!why.empty()) {
    text += " (from its first 64 KiB: ";
    for (std::size_t k = 0; k < why.size(); ++k) text += (k == 0 ? "" : "; ") + why[k];
    text += ")";
  }
  result_.remarks.insert(result_.remarks.begin(), {0, false, std::move(text)});
}

// A UTF-16 file read as PC letters gives a finding for nearly every byte: its NULs, its line
// ends, its lines. One conversion mends them all, so it is the one finding told, and it stops a
// run where the first of those it stands for would.
void Walk::tellUtf16(std::string_view window) {
  const bool little = window.starts_with("\xff\xfe");
  if (!little && !window.starts_with("\xfe\xff")) return;
  const auto read = result_.remarks.begin() + static_cast<std::ptrdiff_t>(beforeReading_);
  Stop stop = Stop::None;
  for (auto r = read; r != result_.remarks.end(); ++r) {
    if (r->stop != Stop::None && (stop == Stop::None || r->stop < stop)) stop = r->stop;
  }
  result_.remarks.erase(std::remove_if(read, result_.remarks.end(),
                                       [](const Remark& remark) { return remark.finding; }),
                        result_.remarks.end());
  unshown_ = {};
  tell(Kind::Utf16, 1, little ? "starts with the bytes FF FE" : "starts with the bytes FE FF", {},
       stop);
}

// The program makes its pointer file beside the data file, as a new file that replaces the old.
void Walk::tellPointerDirectory() {
  const std::string directory = directoryOf(path_);
  const std::string pointer = directory + "/" + std::string(kPointerFileName);
  struct stat st {};
  const bool present = ::stat(pointer.c_str(), &st) == 0;
  std::string why;
  int code = code::kTooManyFiles;
  if (present && !S_ISREG(st.st_mode)) {
    why = std::string(kPointerFileName) + " is not a file";
  } else if (::access(directory.c_str(), W_OK | X_OK) != 0) {
    if (errno == EROFS) code = code::kDiskWriteProtect;
    why = std::strerror(errno);
  } else {
    return;
  }
  // A pointer file that can be read is loaded, and the run stops where it saves the new one.
  const bool saved = present && S_ISREG(st.st_mode);
  tell(Kind::PointerDirectory, 0, "the directory " + shellWord(directory) + " (" + why,
       stopLine(code, saved ? kOpenPointerFileToSave : kOpenNewPointerFile),
       saved ? Stop::SavePointer : Stop::CreatePointer);
}

// Which muse the next run shows, when the file is the one a run in its directory reads.
void Walk::tellNextRun(int fd) {
  const std::optional<NextRun> next = nextRun(directoryOf(path_), fd, files_.codePage);
  if (!next) return;
  const std::string pointer = shellWord(pointerName());
  if (next->stopsOnPointer) {
    tell(Kind::PointerStops, 0, pointerStopLead(*next, pointer),
         stopLine(*next->stopCode, next->stopAt), Stop::LoadPointer);
    return;
  }
  // A pointer file that cannot be made stops the run before its muses, as a finding tells.
  const bool madeAnew = next->pointer != PointerState::Read;
  if (madeAnew && std::any_of(result_.remarks.begin(), result_.remarks.end(),
                              [](const Remark& r) { return r.stop == Stop::CreatePointer; })) {
    return;
  }
  std::string text = nextRunText(*next, pointer);
  if (!text.empty())
    result_.remarks.push_back({0, kindText(Kind::NextRun).finding, std::move(text)});
}

// The data file's name in other letters, with no RIDIZUDI.TXT beside it: the program finds none.
void Walk::tellOtherCase() {
  const std::string leaf = leafOf(path_);
  if (leaf == kDataFileName || strcasecmp(leaf.c_str(), std::string(kDataFileName).c_str()) != 0) {
    return;
  }
  const std::string real = path_.substr(0, path_.size() - leaf.size()) + std::string(kDataFileName);
  struct stat st {};
  if (::stat(real.c_str(), &st) == 0 || errno != ENOENT) return;
  if (asked_.empty()) asked_ = name_.substr(0, name_.size() - leafOf(name_).size()) + leafOf(real);
  tell(Kind::OtherCaseName, 0, shellWord(name_),
       stopLine(code::kFileNotFound, kOpenDataFile, kDataFileMissingText), Stop::OpenData);
}

// The one open of the file: a name that is no regular file is refused, as the program refuses
// it, and a FIFO is never waited on.
bool Walk::open(int& fd, struct stat& st) {
  fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT && result_.readName.empty()) {
      if (const auto other = otherCaseOf(path_)) {
        asked_ = name_;
        path_ = *other;
        name_ = name_.substr(0, name_.size() - leafOf(name_).size()) + leafOf(*other);
        result_.readName = name_;
        return open(fd, st);
      }
    }
    result_.failure = std::strerror(error);
    return false;
  }
  tellOtherCase();
  if (::fstat(fd, &st) != 0) {
    result_.failure = std::strerror(errno);
  } else if (S_ISDIR(st.st_mode)) {
    result_.failure = "it is a directory";
  } else if (!S_ISREG(st.st_mode)) {
    result_.failure = "it is not a regular file, and the program would not open it";
  } else {
    return true;
  }
  ::close(fd);
  return false;
}

CheckResult Walk::run() {
  int fd = -1;
  struct stat st {};
  if (!open(fd, st)) return result_;
  std::unique_ptr<int, void (*)(int*)> closing(&fd, [](int* f) { ::close(*f); });
  try {
    openDataFile(files_, kDataFile, path_);
    form_ = dataFormOf(files_, kDataFile);
    page_ = runCodePage(files_);
    characters_ = charactersIn(page_);
    if (form_.utf8) {
      heardFrom_ = hearCharacters(files_, kDataFile,
                                  [this](const DecodedCluster& cluster) { heard_.hear(cluster); });
    }
  } catch (RunError&) {
    result_.failure = "it cannot be opened for reading";
    return result_;
  }
  trail_.emplace(fd, static_cast<std::uint64_t>(st.st_size), !form_.isPc());
  beforeReading_ = result_.remarks.size();
  window_ = windowOf(fd);
  const std::string& window = window_;
  weigh(window);
  try {
    readHeaderBlock();
    readMuses();
  } catch (RunError& error) {
    result_.failure = "reading it failed with error " + std::to_string(error.code);
    return result_;
  }
  tellLineEnds();
  tellEndByte();
  tellStructure();
  tellLetters(window);
  tellScreenRows();
  tellUtf16(window);
  tellPointerDirectory();
  tellNextRun(fd);
  tellSummedUp();
  result_.readable = true;
  std::stable_sort(result_.remarks.begin(), result_.remarks.end(),
                   [](const Remark& a, const Remark& b) {
                     if (a.line == 0 || b.line == 0) return a.line != 0 && b.line == 0;
                     return a.line < b.line;
                   });
  tellForm();  // first: it says how every line below was read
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

const Remark* CheckResult::firstStop() const {
  const Remark* first = nullptr;
  for (const Remark& remark : remarks) {
    if (remark.stop == Stop::None) continue;
    if (first == nullptr || remark.stop < first->stop ||
        (remark.stop == first->stop && remark.line < first->line)) {
      first = &remark;
    }
  }
  return first;
}

CheckResult checkDataFile(const std::string& path, const std::string& shownName,
                          std::int64_t largestPointer, FileSystem& fs,
                          std::optional<CodePage> namedPage) {
  return Walk(path, shownName, largestPointer, fs, namedPage).run();
}

std::string reportText(const CheckResult& result, const std::string& shownName) {
  std::string text;
  const Remark* first = result.firstStop();
  for (const Remark& remark : result.remarks) {
    text.append(shownName);
    if (remark.line > 0) text.append(":").append(std::to_string(remark.line));
    text.append(!remark.finding ? ": note: " : &remark == first ? ": first stop: " : ": ");
    text.append(remark.text).append("\n");
  }
  text.append("lines ").append(std::to_string(result.lines));
  text.append(", header ends at line ").append(std::to_string(result.headerEnd));
  text.append(", ").append(plural(result.muses, "muse", "muses"));
  text.append(", ").append(plural(result.findings(), "finding", "findings")).append("\n");
  return text;
}

int exitStatus(const CheckResult& result) {
  if (!result.readable) return 2;
  return result.findings() > 0 ? 1 : 0;
}

}  // namespace ridizudi::check
