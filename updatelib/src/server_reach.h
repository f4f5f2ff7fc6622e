#pragma once
#include <windows.h>

// Whether a server takes connections, found out by a plain connect of this library's own, which it can
// bound and give up on cleanly: a connect that the network library has begun cannot be called back,
// and once it reaches the server it sends its request or logs in, however long after its caller gave
// up. So a connect attempt first reaches the server this way and hands it to the network library only
// then.
enum class Reach {
  kReached,   // a connect to one of the server's addresses went through (and was closed again)
  kRefused,   // every address refused
  kTimedOut,  // no answer within the time given; nothing is left waiting
  kUnknown,   // the name does not resolve here: the network library is left to find out
};

// Each address of host in turn, all within ms.
Reach ReachServer(const char* host, WORD port, DWORD ms);
