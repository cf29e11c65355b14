// The failure a primitive raises in place of its result, and the codes the primitives use.
#pragma once

#include <cstdint>

namespace ridizudi {

// One failure: its code and the location number of the step that was running.
// A primitive throws it with location 0; the trap stamps the location when it takes it.
struct RunError {
  int code = 0;
  std::uint16_t location = 0;
};

// Thrown by a primitive in place of its result.
[[noreturn]] inline void raiseError(int code) {
  throw RunError{code, 0};
}

// Error codes the primitives raise.
namespace code {
constexpr int kIllegalFunctionCall = 5;
constexpr int kOverflow = 6;
constexpr int kOutOfMemory = 7;
constexpr int kOutOfStringSpace = 14;
constexpr int kResumeWithoutError = 20;
constexpr int kBadFileNumber = 52;
constexpr int kFileNotFound = 53;
constexpr int kBadFileMode = 54;
constexpr int kFileAlreadyOpen = 55;
constexpr int kDeviceIoError = 57;
constexpr int kDiskFull = 61;
constexpr int kInputPastEnd = 62;
constexpr int kTooManyFiles = 67;
constexpr int kDiskWriteProtect = 70;
constexpr int kDiskNotReady = 71;
constexpr int kDiskMediaError = 72;
}  // namespace code

}  // namespace ridizudi
