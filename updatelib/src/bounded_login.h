#pragma once
#include "connect_attempt.h"
#include "network_timeouts.h"

// The server's answers in a login: the greeting, and the replies to the user name and to the password.
#define FTP_LOGIN_ANSWERS 3

// Reaching the server gets the connect time; the login as a whole gets the connect time and one
// receive time for each of its answers, so every answer that comes within the receive time is waited
// for, and a server reached quickly leaves its answers the connect time it did not use.
ConnectAttempt::Bounds LoginBounds(const NetworkTimeouts& timeouts);

// An FTP connect logs in at once, so it waits on the server: reaching it within bounds.connectMs,
// then the rest of the login within bounds.afterConnectMs, both kept by this library (see ConnectAttempt).
// A login given up on gets no handle and ERROR_INTERNET_TIMEOUT; it keeps `root` until it ends, so the
// module hands the root over to it instead of closing it. On failure *error receives the code and
// reply the server's last reply to the login (may be empty).
HINTERNET LoginWithin(HINTERNET root, const char* host, WORD port, const char* user, const char* password,
                      const ConnectAttempt::Bounds& bounds, ConnectAttempt*& abandoned, DWORD* error, char* reply,
                      size_t replySize);
