#include "console/errortrap.h"

#include <algorithm>
#include <array>

namespace ridizudi {

namespace {

struct CatalogueEntry {
  int code;
  std::string_view text;
};

// The size is written out: with fewer entries than 34, the rest would be filled with code 0 and
// empty text, which errorMessage(0) would then find.
constexpr std::array<CatalogueEntry, 34> kCatalogue{{
    {2, "Syntax error"},
    {3, "RETURN without GOSUB"},
    {4, "Out of DATA"},
    {5, "Illegal function call"},
    {6, "Overflow"},
    {7, "Out of memory"},
    {9, "Subscript out of range"},
    {11, "Division by zero"},
    {13, "Type mismatch"},
    {14, "Out of string space"},
    {16, "String formula too complex"},
    {19, "No RESUME"},
    {20, "RESUME without error"},
    {24, "Device Timeout"},
    {25, "Device Fault"},
    {27, "Out of Paper"},
    {50, "FIELD overflow"},
    {51, "Internal error"},
    {52, "Bad file number"},
    {53, "File not found"},
    {54, "Bad file mode"},
    {55, "File already open"},
    {57, "Device I/O Error"},
    {58, "File already exists"},
    {61, "Disk full"},
    {62, "Input past end"},
    {63, "Bad record number"},
    {64, "Bad file name"},
    {67, "Too many files"},
    {68, "Device Unavailable"},
    {69, "Communication buffer overflow"},
    {70, "Disk Write Protect"},
    {71, "Disk not Ready"},
    {72, "Disk Media Error"},
}};

constexpr std::string_view kUnprintable = "Unprintable error";
constexpr std::string_view kInLine = " in line ";

}  // namespace

std::string_view errorMessage(int code) {
  auto entry = std::find_if(kCatalogue.begin(), kCatalogue.end(),
                            [code](const CatalogueEntry& e) { return e.code == code; });
  return entry == kCatalogue.end() ? kUnprintable : entry->text;
}

void setHandler(ErrorTrap& trap, HandlerId handler) {
  trap.handler = handler;
}

Taken takeFailure(ErrorTrap& trap, RunError& error) {
  error.location = trap.location.value_or(0);
  // Tested before the location, so a failure before the first step with no handler set is Fatal. A
  // failure inside a handler leaves lastCode and lastLocation at the one being handled.
  if (trap.inHandler || trap.handler == kNoHandler) return Taken::Fatal;
  if (!trap.location) return Taken::Unreportable;
  trap.lastCode = error.code;
  trap.lastLocation = error.location;
  trap.inHandler = true;
  return Taken::ByHandler;
}

void resumeAt(ErrorTrap& trap) {
  // setHandler leaves inHandler alone, so a handler set during another's work takes nothing until
  // this call clears the flag.
  if (!trap.inHandler) raiseError(code::kResumeWithoutError);
  trap.inHandler = false;
}

int lastCode(const ErrorTrap& trap) {
  return trap.lastCode;
}

Single lastLocation(const ErrorTrap& trap) {
  return toSingle(trap.lastLocation);
}

std::string fatalMessage(int code, std::optional<std::uint16_t> location) {
  std::string text(errorMessage(code));
  text += kInLine;
  text += location ? std::to_string(*location) : std::string(kNoLineNumber);
  return text;
}

}  // namespace ridizudi
