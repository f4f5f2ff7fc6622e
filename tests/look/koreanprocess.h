#pragma once
// drevan's windows are Korean: Wine gives a process the Korean code page (949) only when its Unix locale
// says so at its start, and a Wine process hands its own locale on to the processes it starts. So a program
// that must run Korean is started through the Unix side with that locale, in a Wine process of its own.
#include <windows.h>

#include <string>

namespace look {

// Starts the program (a Windows path) with the command-line arguments, in the folder, under the Korean
// locale; returns false when Wine refused to start it. Its process is found afterwards by its exe name
// (testkit::WaitForProgramFrom).
bool StartKorean(const std::string& program, const std::string& arguments, const std::string& workDir);

// The dialog base units (average character width and height) of a dialog font in a Korean process, the
// way the window system measures them to turn a dialog's units into pixels.
SIZE KoreanDialogBaseUnits(const std::string& face, int points);

}  // namespace look
