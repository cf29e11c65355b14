// Runs a program in a pseudo-terminal and feeds what it writes to a terminal emulator.
#pragma once
