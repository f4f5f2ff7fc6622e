// Process-wide state of drevan: written on the user-interface thread before the progress window
// opens, read afterwards there and on the library's worker thread inside the update callback.
#pragma once

#include <windows.h>

#include <pallix.h>

#include "commandline.h"

extern HINSTANCE AppInstance;
// Indexed by protocol code: 0 the FTP module, 1 the HTTP module. Never disconnected or deleted.
extern CKVUpdateModule* UpdateModules[2];

extern char PATH[kPathFieldLimit + 1];
extern int PROTOCOL;
extern char IP[kServerFieldLimit + 1];
extern WORD PORT;
extern char ID[kServerFieldLimit + 1];
extern char PASS[kServerFieldLimit + 1];
// Set when a field of the command line did not fit; CheckParameters refuses the line.
extern bool FieldTooLong;

extern HWND ProgressDialog;
extern int RetrySecondsLeft;
