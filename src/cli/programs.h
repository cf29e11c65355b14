// The two programs as their command lines know them: names, usages and what each takes.
#pragma once

#include "cli/options.h"

namespace ridizudi::cli {

inline constexpr int kCheckTroubleStatus = 2;  // the checker's status for what keeps it from work

inline constexpr Program kRidizudi{
    "ridizudi",
    "usage: ridizudi [-C DIR] [--pc-colours] [--code-page N]\n"
    "       ridizudi -h | --help | --version\n"
    "Shows the next muse of RIDIZUDI.TXT, in the current directory, and remembers\n"
    "in RIDIZUDI.LOC where it stopped. Other words are ignored. See ridizudi(1).\n"
    "  -C, --directory DIR  run in DIR, as if started there\n"
    "  --pc-colours         the PC's light grey on black, not the terminal's colours\n"
    "  --code-page N        show the muses in DOS code page N: 437, 850, 852, 857,\n"
    "                       866, 737 or 775 (by default 437, or for UTF-8 text the\n"
    "                       page its letters choose)\n"
    "  -h, --help           this text\n"
    "  --version            the program's version\n",
    true,
};

inline constexpr Program kRidizudiCheck{
    "ridizudi-check",
    "usage: ridizudi-check [-C DIR] [--code-page N] [--] [FILE]\n"
    "       ridizudi-check -h | --help | --version\n"
    "Reads FILE (RIDIZUDI.TXT by default) as ridizudi does and tells what the\n"
    "program will make of it, line by line, and which muse the next run shows.\n"
    "Exits with 0 without findings, 1 with findings, 2 when it cannot read the\n"
    "file or write its report. See ridizudi-check(1).\n"
    "  -C, --directory DIR  work in DIR, as if started there (FILE is taken from it)\n"
    "  --code-page N        read FILE as ridizudi --code-page N reads it\n"
    "  -h, --help           this text\n"
    "  --version            the program's version\n",
    false,
    kCheckTroubleStatus,  // 1 means findings: a report that never reached its reader is trouble
};

}  // namespace ridizudi::cli
