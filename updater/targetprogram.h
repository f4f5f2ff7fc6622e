// The end of every path on which drevan gives way to the program its caller named.
#pragma once

// Starts PATH as a command line (never through a shell), shown, at most once per process whatever
// thread gets here first; then ends the process with status 0. The start's result is not reported.
[[noreturn]] void StartTargetProgramAndExit();
