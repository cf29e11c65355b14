#include "support/vterm_screen.h"
