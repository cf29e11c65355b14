// Linked into a copy of the program with -Wl,--wrap=fsync: each sync of a regular file first waits
// for RIDIZUDI_TEST_SYNC_DELAY_MS milliseconds (none when unset), so that a test can end a run
// while its new file waits to take the real name. The program itself has no such delay.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

extern "C" int __real_fsync(int fd);

extern "C" int __wrap_fsync(int fd) {
  const char* delay = std::getenv("RIDIZUDI_TEST_SYNC_DELAY_MS");
  struct stat st {};
  if (delay != nullptr && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    const long milliseconds = std::atol(delay);
    timespec left{milliseconds / 1000, (milliseconds % 1000) * 1'000'000};
    while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
  }
  return __real_fsync(fd);
}
