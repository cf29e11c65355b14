// The process's umask set for the length of a scope, for tests of the permissions files get.
#pragma once

#include <sys/stat.h>

namespace ridizudi::testing {

class Umask {
 public:
  explicit Umask(mode_t mask) : saved_(::umask(mask)) {}
  ~Umask() { ::umask(saved_); }
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

 private:
  mode_t saved_;
};

}  // namespace ridizudi::testing
