#include "support/pty_run.h"
