// The end of every path on which drevan gives way to the program its caller named. The process has
// exactly one end: the first thread to ask for it owns it, and from then on no update may start or
// go on, just as if the process had already ended, while a box naming a target that cannot start may
// still stand.
#pragma once

// True for the one caller that begins the end; false when another thread has begun it already.
bool BeginTheEnd();
bool EndHasBegun();

// Only for the caller that began the end: starts PATH as a command line (never through a shell),
// shown; when it cannot be started, a box naming the command line says so first. Then ends the
// process with status 0.
[[noreturn]] void StartTargetProgramAndExit();

// Once the end has begun, a thread that would take the update a step further waits here for the end;
// the windows it owns go on answering meanwhile (their handlers start nothing once the end has begun).
// Returns at once while the end has not begun.
void StopHereIfEnding();
