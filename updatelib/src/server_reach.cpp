// Winsock's headers come before <windows.h>, which would bring in the old ones.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "server_reach.h"

#include <stdio.h>

namespace {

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

class AddressList {
 public:
  AddressList(const char* host, WORD port) {
    char service[8];
    snprintf(service, sizeof service, "%u", static_cast<unsigned>(port));
    addrinfo hints = {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    if (getaddrinfo(host, service, &hints, &list_) != 0) list_ = nullptr;
  }
  ~AddressList() {
    if (list_) freeaddrinfo(list_);
  }
  AddressList(const AddressList&) = delete;
  AddressList& operator=(const AddressList&) = delete;
  const addrinfo* first() const { return list_; }

 private:
  addrinfo* list_ = nullptr;
};

enum class Outcome { kConnected, kRefused, kTimedOut };

Outcome ConnectWithin(const addrinfo& address, DWORD ms) {
  Socket s(socket(address.ai_family, address.ai_socktype, address.ai_protocol));
  if (s.get() == INVALID_SOCKET) return Outcome::kRefused;
  u_long nonBlocking = 1;
  ioctlsocket(s.get(), FIONBIO, &nonBlocking);
  if (connect(s.get(), address.ai_addr, static_cast<int>(address.ai_addrlen)) == 0) return Outcome::kConnected;
  if (WSAGetLastError() != WSAEWOULDBLOCK) return Outcome::kRefused;
  fd_set writable, failed;
  FD_ZERO(&writable);
  FD_ZERO(&failed);
  FD_SET(s.get(), &writable);
  FD_SET(s.get(), &failed);
  timeval wait = {static_cast<long>(ms / 1000), static_cast<long>(ms % 1000) * 1000};
  const int ready = select(0, nullptr, &writable, &failed, &wait);
  if (ready == 0) return Outcome::kTimedOut;
  if (ready < 0 || FD_ISSET(s.get(), &failed)) return Outcome::kRefused;
  int error = 0;
  int length = sizeof error;
  getsockopt(s.get(), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length);
  return error == 0 ? Outcome::kConnected : Outcome::kRefused;
}

}  // namespace

Reach ReachServer(const char* host, WORD port, DWORD ms) {
  Winsock winsock;
  if (!winsock.started()) return Reach::kUnknown;
  AddressList addresses(host, port);
  if (!addresses.first()) return Reach::kUnknown;
  const ULONGLONG start = GetTickCount64();
  for (const addrinfo* address = addresses.first(); address; address = address->ai_next) {
    const ULONGLONG elapsed = GetTickCount64() - start;
    if (elapsed >= ms) return Reach::kTimedOut;
    switch (ConnectWithin(*address, static_cast<DWORD>(ms - elapsed))) {
      case Outcome::kConnected:
        return Reach::kReached;
      case Outcome::kTimedOut:
        return Reach::kTimedOut;
      case Outcome::kRefused:
        break;
    }
  }
  return Reach::kRefused;
}
