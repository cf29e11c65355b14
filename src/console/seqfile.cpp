#include "console/seqfile.h"
