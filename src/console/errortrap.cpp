#include "console/errortrap.h"
