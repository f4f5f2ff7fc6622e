/*
 * Defines the process-wide variables state.h declares; as globals they all start zeroed or null.
 */
#include "state.h"

HINSTANCE AppInstance;
CKVUpdateModule* UpdateModules[2];

char PATH[kPathFieldLimit + 1];
int PROTOCOL;
char IP[kServerFieldLimit + 1];
WORD PORT;
char ID[kServerFieldLimit + 1];
char PASS[kServerFieldLimit + 1];
bool FieldTooLong;

HWND ProgressDialog;
int RetrySecondsLeft;
