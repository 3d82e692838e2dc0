# SPDX-License-Identifier: GPL-3.0-or-later
# The libFuzzer targets, each fuzz_<name>.cpp with seeds in corpus/<name>/: the fuzz build
# makes them, make fuzz runs each one built, and README.md here describes each (a test in
# the normal build holds the README and the seed folders to this list).
set(PELMORA_FUZZ_TARGETS loader show exported received import bmp png jpeg gif)
