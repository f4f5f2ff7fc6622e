#pragma once
#include <stddef.h>

// Threads of this process that started in pallix.dll and still run: the library's helper threads, by
// which it bounds the network library's calls. (Its update worker starts in the C runtime and is not
// one of them; Wine's own threads, which come and go, are none of them either.)
size_t LibraryThreadsRunning();
