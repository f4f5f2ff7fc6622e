#pragma once
#include <stddef.h>

// The server's last reply, as the network library keeps it for each thread that talked to a server.

// This thread's last reply; a reply longer than the room keeps its beginning. False when there is none.
bool LastServerReply(char* out, size_t size);

// A step that talked to the server on a helper thread hands its reply to the thread that records the
// error: the next error recorded with a network code on this thread takes this reply (an empty one
// included) instead of the thread's own.
void HandOverServerReply(const char* reply);
// The reply handed over to this thread, if there is one; it is then forgotten.
bool TakeHandedOverReply(char* out, size_t size);
