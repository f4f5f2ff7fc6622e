#!/usr/bin/env bash
# Wine's loader with the address space laid out the same way on every start. This Wine's loader is built to sit at
# a fixed address (0x7d000000) and has no preloader to keep the space beside it free, so the kernel puts the
# loader's heap at a random place in the gigabyte above it. Now and then that place covers the page every Windows
# process must have at 0x7ffe0000, and the program ends before its first instruction with nothing but
# "failed to map the shared user data: c0000018" on Wine's error channel (a test program that printed nothing and
# failed after 0.15 s). With randomisation off the heap follows the loader directly, far below that page; the
# programs a Windows program starts inherit the setting.
exec setarch "$(uname -m)" --addr-no-randomize /usr/lib/wine/wine64 "$@"
