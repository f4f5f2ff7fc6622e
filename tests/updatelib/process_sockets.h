#pragma once
#include <stddef.h>

// Sockets this process holds open, whoever made them (the network library's included), found among the
// process's handles: a handle counts when the socket functions take it for a socket.
size_t ProcessSockets();

// Threads of this process that still run, whoever started them.
size_t ProcessThreads();
