// A terminal emulator (libvterm) fed with bytes, read back as cells: what a user would see.
#pragma once
