#pragma once
#include "connect_attempt.h"

// An FTP connect logs in at once, so it waits on the server: reaching it within bounds.connectMs,
// then the whole login within bounds.afterConnectMs, both kept by this library (see ConnectAttempt).
// A login given up on gets no handle and ERROR_INTERNET_TIMEOUT; it keeps `root` until it ends, so the
// module hands the root over to it instead of closing it. On failure *error receives the code and
// reply the server's last reply to the login (may be empty).
HINTERNET LoginWithin(HINTERNET root, const char* host, WORD port, const char* user, const char* password,
                      const ConnectAttempt::Bounds& bounds, ConnectAttempt*& abandoned, DWORD* error, char* reply,
                      size_t replySize);
