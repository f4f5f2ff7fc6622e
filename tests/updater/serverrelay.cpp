/*
 * Relays TCP connections from a loopback port the system picks to a loopback server port read when
 * each connection arrives. The constructor binds and listens, then starts an accepting thread.
 * That thread gives each accepted client its own thread, which connects to the current server port
 * and copies bytes both ways until either side ends. Every select waits at most 100 ms, so each
 * thread sees stop_ soon after the destructor sets it. The destructor then joins the acceptor
 * before closing the listener, and joins the passing threads last.
 */
#include "serverrelay.h"

#include <stdexcept>
#include <string>

namespace drevantest {

namespace {

// Every wait is short so that the relay notices its end; a connection itself may last any time.
const long kPollMicroseconds = 100000;

// Waits on one or two sockets for data or, for a listener, a pending connection. On Winsock select
// ignores its first argument. False means select itself failed, and each caller then stops. bReady
// may be null when only a is watched.
bool Readable(SOCKET a, SOCKET b, bool* aReady, bool* bReady) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(a, &set);
  if (b != INVALID_SOCKET) FD_SET(b, &set);
  timeval wait = {0, kPollMicroseconds};
  if (select(0, &set, nullptr, nullptr, &wait) == SOCKET_ERROR) return false;
  *aReady = FD_ISSET(a, &set) != 0;
  if (bReady) *bReady = b != INVALID_SOCKET && FD_ISSET(b, &set) != 0;
  return true;
}

// Port 0 lets bind choose a free port, read back by getsockname in the constructor.
sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<u_short>(port));
  return address;
}

// Sends what one side has to say to the other; false once either side is done.
bool Forward(SOCKET from, SOCKET to) {
  // recv returns 0 when the sender has closed and a negative value on error; both end the relay of
  // this connection.
  char buffer[65536];
  const int got = recv(from, buffer, sizeof buffer, 0);
  if (got <= 0) return false;
  // send may take only part of the buffer, so it is called again with the rest until all of it has
  // gone.
  for (int sent = 0; sent < got;) {
    const int n = send(to, buffer + sent, got - sent, 0);
    if (n <= 0) return false;
    sent += n;
  }
  return true;
}

}  // namespace

ServerRelay::ServerRelay(int serverPort) : serverPort_(serverPort) {
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) throw std::runtime_error("relay: no sockets");
  listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address = Loopback(0);
  int size = sizeof address;
  if (listener_ == INVALID_SOCKET || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 16) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
    throw std::runtime_error("relay: no port (error " + std::to_string(WSAGetLastError()) + ")");
  // The port comes from getsockname, since bind was given port 0.
  port_ = ntohs(address.sin_port);
  // The thread starts only after listener_ and port_ are set, since Accept uses listener_ at once.
  acceptor_ = std::thread([this] { Accept(); });
}

ServerRelay::~ServerRelay() {
  // stop_ is set first so every loop ends within one poll; the acceptor is joined before the
  // listener is closed so Accept never selects on a closed socket.
  stop_ = true;
  acceptor_.join();
  closesocket(listener_);
  std::lock_guard<std::mutex> locked(lock_);
  // The acceptor has ended, so passing_ no longer grows while it is joined; each Pass thread
  // returns within about one poll of stop_.
  for (std::thread& passing : passing_) passing.join();
  WSACleanup();
}

void ServerRelay::Accept() {
  while (!stop_) {
    bool ready = false;
    // A failing select ends accepting for good; the relay then takes no more connections.
    if (!Readable(listener_, INVALID_SOCKET, &ready, nullptr)) return;
    if (!ready) continue;
    SOCKET client = accept(listener_, nullptr, nullptr);
    if (client == INVALID_SOCKET) continue;
    std::lock_guard<std::mutex> locked(lock_);
    // The lock keeps this append from racing with the destructor's walk over passing_.
    passing_.emplace_back([this, client] { Pass(client); });
  }
}

void ServerRelay::Pass(SOCKET client) {
  SOCKET server = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  // serverPort_ is read once per connection, so passTo changes only where later connections go.
  sockaddr_in address = Loopback(serverPort_);
  if (server != INVALID_SOCKET && connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    // Either side closing ends the connection on both: the servers here answer one request a connection.
    while (!stop_) {
      bool fromClient = false, fromServer = false;
      // Both directions are handled in the same round; either one failing closes both sockets
      // below.
      if (!Readable(client, server, &fromClient, &fromServer)) break;
      if (fromClient && !Forward(client, server)) break;
      if (fromServer && !Forward(server, client)) break;
    }
  }
  if (server != INVALID_SOCKET) closesocket(server);
  closesocket(client);
}

}  // namespace drevantest
