/* The reference for the notice wait's figures: a program that takes its terminal raw, draws a
 * screen, then blocks in poll() on the terminal until a key comes or the next whole second of
 * the clock begins, for at most five seconds, and on a key writes a screen and ends at once.
 * It does only what such a wait must do, so its wake-ups, CPU and latency are the floor. */
#include <fcntl.h>
#include <poll.h>
#include <string.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

enum { kSeconds = 5, kScreenBytes = 2000 };

static double realSeconds(void) {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

static void writeScreen(int fd, char fill) {
  static char screen[kScreenBytes];
  memset(screen, fill, sizeof screen);
  const char home[] = "\x1b[H";
  memcpy(screen, home, sizeof home - 1);
  for (size_t done = 0; done < sizeof screen;) {
    const ssize_t wrote = write(fd, screen + done, sizeof screen - done);
    if (wrote <= 0) return;
    done += (size_t)wrote;
  }
}

int main(void) {
  const int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) return 1;
  struct termios original;
  if (tcgetattr(tty, &original) != 0) return 1;
  struct termios raw = original;
  raw.c_lflag &= ~(tcflag_t)(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(tty, TCSANOW, &raw);
  writeScreen(STDOUT_FILENO, '*');
  const double endAt = realSeconds() + kSeconds;
  for (;;) {
    const double now = realSeconds();
    if (now >= endAt) break;
    const double nextSecond = (double)(long)now + 1.0;
    const double until = nextSecond < endAt ? nextSecond : endAt;
    struct pollfd terminal = {tty, POLLIN, 0};
    const int ready = poll(&terminal, 1, (int)((until - now) * 1000.0) + 1);
    if (ready > 0) {
      char key;
      if (read(tty, &key, 1) == 1) break;
    }
  }
  writeScreen(STDOUT_FILENO, '.');
  tcsetattr(tty, TCSANOW, &original);
  return 0;
}
