#pragma once
#include "pallix.h"

// An FTP connect logs in at once, so it waits on the server. The network library is told the
// time-outs, but not every implementation of it keeps them during a login; so the login runs on a
// thread of its own, and the caller waits for it at most boundMs. A login given up on gets no handle
// and ERROR_INTERNET_TIMEOUT; it is left to end by itself, and whatever it gets then is closed.
// On failure *error receives the code and reply the server's last reply to the login (may be empty).
HINTERNET LoginWithin(HINTERNET root, const char* host, WORD port, const char* user, const char* password,
                      DWORD service, DWORD boundMs, DWORD* error, char* reply, size_t replySize);
