// The two programs as their command lines know them: names, usages and what each takes.
#pragma once

#include "cli/options.h"

namespace ridizudi::cli {

inline constexpr int kCheckTroubleStatus = 2;  // the checker's status for what keeps it from work

inline constexpr Program kRidizudi{
    "ridizudi",
    "usage: ridizudi [--pc-colours]\n"
    "       ridizudi -h | --help | --version\n"
    "Shows the next muse of RIDIZUDI.TXT, in the current directory, and remembers\n"
    "in RIDIZUDI.LOC where it stopped. Other words are ignored. See ridizudi(1).\n"
    "  --pc-colours  light grey on black, as on a PC, not the terminal's colours\n"
    "  -h, --help    this text\n"
    "  --version     the program's version\n",
    true,
};

inline constexpr Program kRidizudiCheck{
    "ridizudi-check",
    "usage: ridizudi-check [--] [FILE]\n"
    "       ridizudi-check -h | --help | --version\n"
    "Reads FILE (RIDIZUDI.TXT by default) as ridizudi does and tells what the\n"
    "program will make of it, line by line. Exits with 0 without findings, 1 with\n"
    "findings, 2 when it cannot read the file or write its report.\n"
    "See ridizudi-check(1).\n",
    false,
    kCheckTroubleStatus,  // 1 means findings: a report that never reached its reader is trouble
};

}  // namespace ridizudi::cli
