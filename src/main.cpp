// The program: the real terminal, keyboard, clock and speaker wired into one run.
#include <exception>
#include <iostream>
#include <string>

#include "app/driver.h"
#include "platform/colour_option.h"
#include "platform/platform_console.h"

namespace {

constexpr const char* kDataDirectory = ".";  // the data and pointer files are in the current one

}  // namespace

int main(int argc, char** argv) {
  int status = 0;
  std::string internalError;
  {
    ridizudi::PlatformConsole platform(ridizudi::asksForPcColours(argc, argv));
    try {
      status = ridizudi::run(platform.console, kDataDirectory);
    } catch (const std::exception& error) {
      internalError = error.what();  // reported once the terminal is back to normal
    } catch (...) {
      internalError = "unexpected failure";
    }
    platform.end();
  }
  if (!internalError.empty()) std::cerr << "ridizudi: " << internalError << '\n';
  return status;
}
