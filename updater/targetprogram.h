// The end of every path on which drevan gives way to the program its caller named.
#pragma once

// Starts PATH as a command line (never through a shell), shown, at most once per process whatever
// thread gets here first; when it cannot be started, a box naming the command line says so first.
// Then ends the process with status 0.
[[noreturn]] void StartTargetProgramAndExit();

// Once the end has begun (and while its box may stand) the update must not go on, just as if the
// process had already ended: a thread that reports the update's next event waits here for that end.
void StopHereIfEnding();
