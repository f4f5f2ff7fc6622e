#pragma once
#include <winsock2.h>
#include <windows.h>

#include <vector>

// Whether a server takes connections, found out by a plain connect of this library's own, which it can
// bound and give up on cleanly: a connect that the network library has begun cannot be called back,
// and once it reaches the server it sends its request or logs in, however long after its caller gave
// up. So a connect attempt first reaches the server this way and hands it to the network library only
// then.
enum class Reach {
  kReached,   // a connect to one of the server's addresses went through (and was closed again)
  kRefused,   // every address refused
  kTimedOut,  // no answer, or no answer to the name's lookup, within the time given; nothing is left waiting
  kUnknown,   // the name does not resolve here: the network library is left to find out
};

// The host's addresses, looked up within ms, then each of them in turn (ReachAnyOf), all within ms.
// On kReached, `reached` (when given) receives the address that answered in numeric form.
Reach ReachServer(const char* host, WORD port, DWORD ms, char* reached = nullptr, size_t reachedSize = 0);

struct ServerAddress {
  sockaddr_storage address;
  int length;
};

// A connect to the first address, then to each next one as soon as those before it have refused or
// have had their share of the time (what is left over the addresses not yet tried); connects under way
// are still waited for. All within ms; on kReached, *which is the index of the address that answered.
Reach ReachAnyOf(const std::vector<ServerAddress>& addresses, DWORD ms, size_t* which);
