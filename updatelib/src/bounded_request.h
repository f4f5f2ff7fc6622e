#pragma once
#include <string>

#include "connect_attempt.h"
#include "transfer.h"

// One attempt to send an HTTP GET to `server` (see ConnectAttempt::ServerOf): the request is opened on
// `connection` when `request` holds none yet, then sent. Sending is where the library connects, so the attempt reaches
// the server within connectMs, kept by this library (see ConnectAttempt); the rest of the send is left to the library's
// own send and receive time-outs. True when sent. Otherwise *error holds the reason and reply the
// server's last reply (may be empty); `request` keeps the handle for the next attempt, except after an
// attempt given up on, which keeps it (and `connection` and `root` while it lasts) until it ends.
bool SendWithin(HINTERNET root, HINTERNET connection, const ConnectAttempt::Server& server, InternetHandle& request,
                const std::string& objectName, DWORD flags, DWORD connectMs, ConnectAttempt*& abandoned, DWORD* error,
                char* reply, size_t replySize);
