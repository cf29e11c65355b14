// Every kind of finding the checker tells: what the program makes of the file there, and the fix.
#pragma once

#include <array>
#include <string_view>

namespace ridizudi::check {

// Where a run stops on a finding, in the order a run meets them.
enum class Stop {
  None,           // the run goes on
  OpenData,       // the data file is not found
  LoadPointer,    // the pointer file holds what its load cannot take
  CreatePointer,  // the pointer file cannot be made
  Header,         // a header directive
  HeaderEnd,      // the header never ends
  Muse,           // a line of a muse, when that muse is shown
  SavePointer,    // the pointer file cannot be replaced
};

enum class Kind {
  LongLine,
  HeaderCaret,
  NearMiss,
  MuseCaret,
  WideLine,
  BarePrefix,
  UnsetText,
  TextDirectiveWithoutText,
  LfOnly,
  StrayLf,
  LoneCr,
  Nuls,
  Utf8Letters,
  Utf8AmongPcLetters,
  ByteOrderMark,
  Utf16,
  EarlyEndByte,
  EarlyEndByteLinux,
  MissingEndByte,
  EmptyFile,
  NoHeaderEnd,
  NoMuse,
  OpenMuse,
  EmptyMuse,
  PastPointer,
  TallMuse,
  TallGroup,
  OtherCaseName,
  PointerDirectory,
  Latin1Letters,
  Utf8Outweighed,
  Utf8OutweighedLinux,
  EightBitText,
  EightBitText1252,
  PlainForm,
  Unmarked,
  UnknownCharacter,
  ActedOnGlyph,
  NotUtf8,
  NextRun,
  PointerStops,
  LongCharacter,
};

// `what` follows the line's own words; "{stop}" in it stands for the error line a run stops
// with, "{page}" for the number of the run's code page. `fix` follows after "; ", "{file}" and
// "{new}" in it for the file and a new one beside it, "{asked}" for the name asked for when another
// file was read in its place, "{pointer}" for the pointer file beside it. `many` names the kind
// where one remark sums up the lines past the first few.
struct KindText {
  Kind kind;
  bool finding;  // false for a note
  std::string_view what;
  std::string_view fix;
  std::string_view many = {};
};

// One fix for the line ends: every line ends with exactly one CR LF, however often it is run.
#define RIDIZUDI_CR_LF_FIX "sed 's/\\r*$/\\r/' {file} > {new} && mv {new} {file}"

inline constexpr KindText kKinds[] = {
    {Kind::LongLine, true,
     "has 255 characters or more: the program takes 255 of them as one line and what follows, "
     "even its line end alone, as the next, each counted and shown as a line of its own",
     "keep it under 255 characters", "lines of 255 characters or more"},
    {Kind::HeaderCaret, true,
     " is no caret line, because of its blanks, so the header does not end here",
     "make it exactly ^ (delete the line and type ^ again)",
     "header lines with blanks around a caret"},
    {Kind::NearMiss, true, "", "", "header lines that look like directives and are comments"},
    {Kind::MuseCaret, true,
     " is no caret line, because of its blanks: the muses above and below it run together as one",
     "make it exactly ^ (delete the line and type ^ again)",
     "muse lines with blanks around a caret"},
    {Kind::WideLine, true, "", "", "muse lines of 80 characters or more"},
    {Kind::BarePrefix, true, " has no digit: the program stops at this line with \"{stop}\"",
     "add the digit of the header text to call up, or change the line",
     "inline lines with no digit"},
    {Kind::UnsetText, true, ", which no header directive sets: it shows nothing",
     "set it in the header, or delete the line",
     "inline lines that call up a header text no directive sets"},
    {Kind::TextDirectiveWithoutText, true,
     " line directive with a digit and no text: every run stops here with \"{stop}\"",
     "add a blank and the text, or delete the line"},
    {Kind::LfOnly, true,
     "its lines end with LF alone: the program reads the whole file as one line (cut into "
     "pieces of 255 characters)",
     "give every line a CR LF end: " RIDIZUDI_CR_LF_FIX},
    {Kind::StrayLf, true,
     " in the file, the first here): the program joins the lines on either side into one",
     "end every line with CR LF: " RIDIZUDI_CR_LF_FIX},
    {Kind::LoneCr, true,
     " in the file, the first here): the program takes it for a line end, most editors do not",
     // sed sees lines split at LF only, so a CR inside one is out of its reach; perl's
     // look-ahead finds every CR without an LF after it.
     "end every line with CR LF: perl -pe 's/\\r(?!\\n)/\\r\\n/g' < {file} > {new} && mv "
     "{new} {file}"},
    {Kind::Nuls, true, " in the file, the first here), which the program drops unseen",
     "remove them: tr -d '\\000' < {file} > {new} && mv {new} {file}"},
    // Past the start the form is told by: a byte-order mark makes the program read it as UTF-8.
    {Kind::Utf8Letters, true,
     " in the file, the first here): the program shows each as two or three other signs",
     "mark the file as UTF-8 with a byte-order mark: { printf '\\357\\273\\277' && cat {file}; } > "
     "{new} && mv {new} {file}"},
    {Kind::Utf8AmongPcLetters, true,
     " in the file, the first here): the program shows each as two or three other signs, "
     "since the file's other letters are PC letters",
     "write them as PC letters too"},
    {Kind::ByteOrderMark, true,
     "starts with a UTF-8 byte-order mark, which the program shows as three signs and which "
     "spoils a directive or a caret line here",
     "remove it: tail -c +4 {file} > {new} && mv {new} {file}"},
    {Kind::Utf16, true,
     ", the UTF-16 byte-order mark: it is written in UTF-16 (as Windows "
     "PowerShell 5 writes with >), two bytes for each letter, which the program reads as PC "
     "letters with NUL bytes between them",
     "write it in UTF-8: iconv -f UTF-16 -t UTF-8 {file} > {new} && mv {new} {file}"},
    // nano shows the byte as ^Z, and new muses written after it are never read. A PC file keeps
    // one at its very end; a file written on Linux needs none.
    {Kind::EarlyEndByte, true, " after it are never read",
     "remove it from there and put it at the very end: perl -pe 's/^\\x1a+\\0*(\\r?\\n)?//; "
     "s/\\x1a//g; END { print \"\\x1a\" }' < {file} > {new} && mv {new} {file}"},
    {Kind::EarlyEndByteLinux, true, " after it are never read",
     "remove it: perl -pe 's/^\\x1a+\\0*(\\r?\\n)?//; s/\\x1a//g' < {file} "
     "> {new} && mv {new} {file}"},
    {Kind::MissingEndByte, true,
     "is an empty line the program reads after the end, because the file does not end with the "
     "byte 0x1A: it shows as an empty row above the first muse after every wrap",
     "add the byte: { cat {file} && printf '\\032'; } > {new} && mv {new} {file}"},
    {Kind::EmptyFile, true, "is empty (0 bytes): every run stops with \"{stop}\"",
     "write a header, a line that is only ^, and muses, each followed by a line that is only ^"},
    {Kind::NoHeaderEnd, true,
     "no line is exactly ^, so the header never ends: every run stops with \"{stop}\"",
     "end the header with a line that is only ^"},
    {Kind::NoMuse, true,
     "no muse is closed by a caret line after the header: every run shows \"{stop}\" on its "
     "error line",
     "add muses, each followed by a line that is only ^"},
    {Kind::OpenMuse, true,
     "starts a muse that no caret line closes: it is shown, and the first muse of the file right "
     "below it",
     "end the file with a line that is only ^"},
    {Kind::EmptyMuse, true,
     "closes a muse of nothing but empty lines: a run that comes to it shows no text at all",
     "delete the caret line above or this one", "empty muses"},
    {Kind::PastPointer, true,
     "): a run that shows the muse it closes saves the header's caret line in its place, so the "
     "next run starts again at the first muse and the muses after it are shown once a cycle at "
     "most",
     "split the file"},
    {Kind::TallMuse, true,
     "starts a muse that, with the top and bottom lines, takes more rows than the screen: the "
     "status bar scrolls away with its date and time, and the saved pointer is painted over a "
     "muse line",
     "shorten the muse or split it in two", "muses taller than the screen"},
    {Kind::TallGroup, true,
     "more rows than the screen, with the top and bottom lines: the status bar scrolls away with "
     "its date and time, and the saved pointer is painted over a muse line",
     "show fewer muses each run, or shorten them"},
    {Kind::OtherCaseName, true,
     " is here and RIDIZUDI.TXT is not: the program opens only RIDIZUDI.TXT, in capitals, so "
     "every run stops with \"{stop}\"",
     "rename it: mv {file} {asked}"},
    {Kind::PointerDirectory, true,
     "): the pointer file RIDIZUDI.LOC cannot be made or replaced there, so every run stops with "
     "\"{stop}\"",
     "let the program write in that directory, or keep the data file in one of your own"},
    {Kind::Latin1Letters, false,
     " (latin-1): the program reads them as PC letters and shows other signs",
     "write the file in UTF-8: iconv -f LATIN1 -t UTF-8 {file} > {new} && mv {new} {file}"},
    // Where a file's window holds UTF-8 letters and more bytes that are no UTF-8, it is read as
    // a PC file: the lines of both are named, for the letters of one kind to be written again.
    {Kind::Utf8Outweighed, true,
     " the program reads it as a PC file, and shows each UTF-8 letter as two or three signs",
     "write the UTF-8 letters as PC letters too, or the whole file in UTF-8"},
    {Kind::Utf8OutweighedLinux, true,
     " the program reads it as a PC file, and shows each UTF-8 letter as two or three signs",
     "write the letters at the lines of the bytes that are no UTF-8 again in your editor, in "
     "UTF-8"},
    // Lines that end in LF alone were written on Linux, where no editor writes PC letters: its
    // high bytes are letters of an 8-bit character set.
    {Kind::EightBitText, true, ": the program reads it as a PC file and shows other signs for them",
     "write the file in UTF-8 (a Cyrillic or Central European file needs -f KOI8-R, -f CP1251 or "
     "-f ISO-8859-2 in place of -f LATIN1): iconv -f LATIN1 -t UTF-8 {file} > {new} && mv {new} "
     "{file}"},
    {Kind::EightBitText1252, true,
     ": the program reads it as a PC file and shows other signs for them",
     "write the file in UTF-8 (a Cyrillic or Central European file needs -f KOI8-R, -f CP1251 or "
     "-f ISO-8859-2 in place of -f CP1252): iconv -f CP1252 -t UTF-8 {file} > {new} && mv {new} "
     "{file}"},
    {Kind::PlainForm, false, ": code page {page} lacks it, and this is its plain form", "",
     "characters shown in a plain form"},
    {Kind::Unmarked, false,
     ": code page {page} lacks the letter with its marks, and this is the letter alone", "",
     "letters shown without their marks"},
    {Kind::UnknownCharacter, true,
     ": code page {page} has nothing like it, so the text is lost there", "write it another way",
     "characters shown as ?"},
    {Kind::ActedOnGlyph, true,
     ": the program shows no sign for a code it acts on, so the text is lost there",
     "write it another way", "characters of codes the program acts on, shown as ?"},
    {Kind::NotUtf8, true,
     ": the byte is no UTF-8 (a letter of another character set, such as latin-1), so the "
     "program takes it as a PC code",
     "write the letter again in your editor, in UTF-8", "bytes that are no UTF-8"},
    {Kind::NextRun, false, "", ""},
    {Kind::PointerStops, true, ": every run stops there with \"{stop}\"",
     "delete it, and the next run starts at the first muse: rm {pointer}"},
    {Kind::LongCharacter, false,
     ": the program ends it at 31 (a letter and 30 marks) and shows what follows as characters "
     "of their own, each as it would be alone",
     "keep at most 30 marks on a letter", "characters that go on past 31 code points"},
};
#undef RIDIZUDI_CR_LF_FIX

constexpr std::size_t kKindCount = std::size(kKinds);

constexpr const KindText& kindText(Kind kind) {
  return kKinds[static_cast<std::size_t>(kind)];
}

// Each row stands at its kind's place, so a kind finds its row at once.
constexpr bool kindsInOrder() {
  for (std::size_t k = 0; k < kKindCount; ++k) {
    if (static_cast<std::size_t>(kKinds[k].kind) != k) return false;
  }
  return true;
}
static_assert(kindsInOrder());

}  // namespace ridizudi::check
