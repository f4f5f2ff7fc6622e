// From the start of the process to the opening of the progress window.
#pragma once

#include <windows.h>

// Fills UpdateModules, the FTP module first. An entry stays null when its module cannot be made.
void CreateUpdateModules();
// Stores every field the command line closes into the process-wide state, with its debugger message.
void ParseCommandLine(const char* commandLine);
// 1 when the fields allow an update; 0 after the check's own box, if it has one.
int CheckParameters();
// A plain box with the caption "error", the error icon and no owner window.
void ShowErrorBox(const char* text);
