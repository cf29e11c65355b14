#include "console/values.h"
