// A full disk for the length of a scope: storing a file past the limit fails as on a full disk.
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace ridizudi::testing {

// Lowers this process's limit on the size of the files it writes, so that a write past it fails
// with EFBIG; SIGXFSZ is ignored meanwhile, so the failure comes back as an error instead of
// ending the process. Both are restored at the end of the scope.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*previousHandler_)(int) = nullptr;
};

}  // namespace ridizudi::testing
