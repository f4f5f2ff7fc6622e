// Winsock's headers come before <windows.h>, which would bring in the old ones.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "server_reach.h"

#include "library_thread.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <memory>
#include <new>
#include <string>

namespace {

// Pairs WSAStartup with WSACleanup for one scope. Winsock counts its starts, so each user here
// holds its own and checks started() before any socket or resolver call.
class Winsock {
 public:
  Winsock() {
    WSADATA data;
    started_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }
  ~Winsock() {
    if (started_) WSACleanup();
  }
  Winsock(const Winsock&) = delete;
  Winsock& operator=(const Winsock&) = delete;
  bool started() const { return started_; }

 private:
  bool started_ = false;
};

// Owns one socket and closes it on destruction. An INVALID_SOCKET, as a failed socket() gives, is
// held without being closed.
class Socket {
 public:
  explicit Socket(SOCKET s) : s_(s) {}
  ~Socket() {
    if (s_ != INVALID_SOCKET) closesocket(s_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  SOCKET get() const { return s_; }

 private:
  SOCKET s_;
};

// One lookup of a name on a thread of its own, shared by every caller that asks for the same name
// while it runs: a resolver that does not answer holds one thread per name, however often it is asked.
// The callers wait for it as long as they may; the thread keeps this code loaded until it has ended.
class NameLookup {
 public:
  // The addresses of host (port 0), or false when the name does not resolve; *timedOut when no
  // answer came within ms.
  static bool Find(const char* host, DWORD ms, std::vector<ServerAddress>* found, bool* timedOut);

 private:
  explicit NameLookup(const char* host) : host_(host) {}
  ~NameLookup() {
    if (done_) CloseHandle(done_);
  }
  NameLookup(const NameLookup&) = delete;
  NameLookup& operator=(const NameLookup&) = delete;

  static NameLookup* Join(const char* host);
  bool Start();
  static DWORD WINAPI Thread(void* self);
  void Release();

  const std::string host_;
  HANDLE done_ = nullptr;
  LONG references_ = 1;  // the creator's
  HMODULE module_ = nullptr;
  // Written by the thread before done_ is set:
  bool resolved_ = false;
  std::vector<ServerAddress> addresses_;
};

// The lookups under way, by name.
Lock pendingLock;
// Entries are removed by the lookup's own thread as it ends, so a later Find for the same name
// starts a new lookup rather than reading an old result.
std::vector<std::pair<std::string, NameLookup*>> pendingLookups;

// Under pendingLock, either adds a reference to a running lookup of the same name or makes and
// starts one. When starting fails, the creator's reference is released, which deletes the object
// and closes done_. Find then reports the name as not resolved rather than timed out.
NameLookup* NameLookup::Join(const char* host) {
  pendingLock.Enter();
  auto& list = pendingLookups;
  auto found = std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry.first == host; });
  NameLookup* lookup = nullptr;
  if (found != list.end()) {
    lookup = found->second;
    InterlockedIncrement(&lookup->references_);
  } else {
    lookup = new (std::nothrow) NameLookup(host);
    if (lookup && lookup->Start()) {
      list.emplace_back(host, lookup);
    } else if (lookup) {
      lookup->Release();
      lookup = nullptr;
    }
  }
  pendingLock.Leave();
  return lookup;
}

bool NameLookup::Start() {
  done_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (!done_) return false;
  // Taken before the thread exists, because the thread releases this reference when it ends.
  InterlockedIncrement(&references_);  // the thread's
  HANDLE thread = StartThreadHoldingLibrary(&NameLookup::Thread, this, &module_);
  if (thread) {
    CloseHandle(thread);
    return true;
  }
  // No thread started, so its reference is given back. The creator's reference stays for Join to
  // release.
  InterlockedDecrement(&references_);
  return false;
}

DWORD WINAPI NameLookup::Thread(void* argument) {
  NameLookup* self = static_cast<NameLookup*>(argument);
  // Copied out first, because the Release below may delete the object.
  HMODULE module = self->module_;
  {
    Winsock winsock;
    addrinfo hints = {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* list = nullptr;
    if (winsock.started() && getaddrinfo(self->host_.c_str(), nullptr, &hints, &list) == 0) {
      for (const addrinfo* entry = list; entry; entry = entry->ai_next) {
        // An address longer than sockaddr_storage would not fit ServerAddress and is skipped.
        if (entry->ai_addrlen > sizeof(sockaddr_storage)) continue;
        ServerAddress address = {};
        memcpy(&address.address, entry->ai_addr, entry->ai_addrlen);
        address.length = static_cast<int>(entry->ai_addrlen);
        self->addresses_.push_back(address);
      }
      freeaddrinfo(list);
      // A name that yields no usable address counts as not resolved.
      self->resolved_ = !self->addresses_.empty();
    }
  }
  // Leaves the pending list before done_ is set. A caller arriving after this starts a new lookup,
  // and one that joined earlier is woken by the event.
  pendingLock.Enter();
  auto& list = pendingLookups;
  list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& entry) { return entry.second == self; }),
             list.end());
  pendingLock.Leave();
  SetEvent(self->done_);
  self->Release();
  // Ends the thread and drops its hold on the library in one call, so none of this library's code
  // runs after the library may be unloaded.
  if (module) FreeLibraryAndExitThread(module, 0);
  return 0;
}

void NameLookup::Release() {
  if (InterlockedDecrement(&references_) == 0) delete this;
}

// On a time-out the caller drops only its own reference, and the thread runs on with its own. Its
// result is then lost to this caller.
bool NameLookup::Find(const char* host, DWORD ms, std::vector<ServerAddress>* found, bool* timedOut) {
  *timedOut = false;
  NameLookup* lookup = Join(host);
  if (!lookup) return false;
  bool resolved = false;
  if (WaitForSingleObject(lookup->done_, ms) == WAIT_OBJECT_0) {
    resolved = lookup->resolved_;
    // Copied before the Release below, which may delete the lookup.
    if (resolved) *found = lookup->addresses_;
  } else {
    *timedOut = true;
  }
  lookup->Release();
  return resolved;
}

// Families other than IPv4 and IPv6 are left unchanged. The port is stored in network byte order.
void SetPort(ServerAddress& address, WORD port) {
  if (address.address.ss_family == AF_INET)
    reinterpret_cast<sockaddr_in&>(address.address).sin_port = htons(port);
  else if (address.address.ss_family == AF_INET6)
    reinterpret_cast<sockaddr_in6&>(address.address).sin6_port = htons(port);
}

// A connect begun without waiting; false when it failed at once. *connected when it went through at once.
bool BeginConnect(const ServerAddress& address, std::unique_ptr<Socket>* s, bool* connected) {
  *connected = false;
  s->reset(new Socket(socket(address.address.ss_family, SOCK_STREAM, IPPROTO_TCP)));
  if ((*s)->get() == INVALID_SOCKET) return false;
  u_long nonBlocking = 1;
  // Non-blocking, so connect returns WSAEWOULDBLOCK at once and ReachAnyOf waits for completion
  // with select.
  ioctlsocket((*s)->get(), FIONBIO, &nonBlocking);
  if (connect((*s)->get(), reinterpret_cast<const sockaddr*>(&address.address), address.length) == 0) {
    *connected = true;
    return true;
  }
  return WSAGetLastError() == WSAEWOULDBLOCK;
}

struct Underway {
  std::unique_ptr<Socket> socket;
  size_t index;
};

}  // namespace

// Starts connects one after another without waiting for earlier ones to fail, and the first to
// complete wins. Each next start is due after an even share of the time left. With ms 9000 and
// three addresses, the starts fall at 0, 3000 and 6000.
Reach ReachAnyOf(const std::vector<ServerAddress>& addresses, DWORD ms, size_t* which) {
  Winsock winsock;
  if (!winsock.started() || addresses.empty()) return Reach::kUnknown;
  // select() takes at most FD_SETSIZE sockets; a name has far fewer addresses.
  const size_t count = std::min(addresses.size(), static_cast<size_t>(FD_SETSIZE));
  const ULONGLONG start = GetTickCount64();
  const ULONGLONG deadline = start + ms;
  // Every socket, the winner's included, is closed as this vector or the local attempt goes out of
  // scope on return. Only the index of the address that answered is reported.
  std::vector<Underway> underway;
  size_t next = 0;
  ULONGLONG nextAt = start;  // when the next address is started, should those under way not answer first
  for (;;) {
    ULONGLONG now = GetTickCount64();
    if (now >= deadline) return Reach::kTimedOut;
    // Moves on at once when nothing is under way, so an address that fails immediately does not
    // use up its share of time.
    while (next < count && (underway.empty() || now >= nextAt)) {
      Underway attempt = {nullptr, next};
      bool connected = false;
      const bool begun = BeginConnect(addresses[next], &attempt.socket, &connected);
      // With now 3000 and deadline 9000, the 6000 left is split over the two addresses not yet
      // started, so the next is due at 6000.
      const ULONGLONG left = deadline - now;
      nextAt = now + left / (count - next);
      ++next;
      if (connected) {
        *which = attempt.index;
        return Reach::kReached;
      }
      if (begun) underway.push_back(std::move(attempt));
      now = GetTickCount64();
    }
    // Reached only after every address was started. All of them failed, and none is still pending.
    if (underway.empty()) return Reach::kRefused;

    // Wakes for the next address's turn, or for the deadline once all have been started.
    const ULONGLONG until = next < count ? std::min(deadline, nextAt) : deadline;
    const ULONGLONG wait = until > now ? until - now : 0;
    fd_set writable, failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    for (const Underway& u : underway) {
      FD_SET(u.socket->get(), &writable);
      FD_SET(u.socket->get(), &failed);
    }
    timeval timeout = {static_cast<long>(wait / 1000), static_cast<long>(wait % 1000) * 1000};
    // Winsock's select ignores its first argument. An error here ends the whole attempt as
    // refused.
    if (select(0, nullptr, &writable, &failed, &timeout) < 0) return Reach::kRefused;
    // Walks backward so that erasing an entry leaves the indexes still to visit in place.
    for (size_t i = underway.size(); i-- > 0;) {
      const SOCKET s = underway[i].socket->get();
      if (!FD_ISSET(s, &writable) && !FD_ISSET(s, &failed)) continue;
      int error = 0;
      int length = sizeof error;
      // A socket that is writable but has a pending error, or is in the failed set, did not
      // connect and is dropped.
      getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length);
      if (FD_ISSET(s, &writable) && error == 0) {
        *which = underway[i].index;
        return Reach::kReached;
      }
      underway.erase(underway.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

// One budget of ms covers both the name lookup and the connects. For example, with 30000 and a
// lookup taking 12000, ReachAnyOf gets 18000.
Reach ReachServer(const char* host, WORD port, DWORD ms, char* reached, size_t reachedSize) {
  const ULONGLONG start = GetTickCount64();
  std::vector<ServerAddress> addresses;
  bool timedOut = false;
  if (!NameLookup::Find(host, ms, &addresses, &timedOut)) return timedOut ? Reach::kTimedOut : Reach::kUnknown;
  for (ServerAddress& address : addresses) SetPort(address, port);
  const ULONGLONG elapsed = GetTickCount64() - start;
  if (elapsed >= ms) return Reach::kTimedOut;
  size_t which = 0;
  const Reach reach = ReachAnyOf(addresses, static_cast<DWORD>(ms - elapsed), &which);
  if (reach == Reach::kReached && reached && reachedSize > 0) {
    // getnameinfo is a Winsock call, so it holds a start of its own. On failure, reached is left
    // as empty text.
    Winsock winsock;
    const ServerAddress& answered = addresses[which];
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&answered.address), answered.length, reached,
                    static_cast<DWORD>(reachedSize), nullptr, 0, NI_NUMERICHOST) != 0)
      reached[0] = '\0';
  }
  return reach;
}
