/*
 * Runs a small FTP login server on loopback. The constructor binds a free port and starts an
 * acceptor thread, which starts one Serve thread per connection and records its socket under the
 * lock. Serve paces each login reply through Pause, which waits on the stopping event, so a
 * pending delay ends as soon as the destructor sets it. The destructor's order matters: set the
 * event, close the listener so accept fails, join the acceptor, then shut down every client so
 * blocked reads return before their threads are joined.
 */
#include "slow_login_server.h"

namespace {

void Send(SOCKET client, const std::string& reply) {
  const std::string line = reply + "\r\n";
  send(client, line.data(), static_cast<int>(line.size()), 0);
}

}  // namespace

SlowLoginServer::SlowLoginServer(DWORD greetingMs, DWORD userMs, DWORD passMs)
    : greetingMs_(greetingMs),
      userMs_(userMs),
      passMs_(passMs),
      stopping_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  int length = sizeof address;
  getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  // Binding port 0 lets the system pick a free port, and getsockname reads back which one it
  // chose.
  port_ = ntohs(address.sin_port);
  listen(listener_, 8);
  acceptor_ = std::thread([this] { Accept(); });
}

SlowLoginServer::~SlowLoginServer() {
  SetEvent(stopping_);
  closesocket(listener_);
  acceptor_.join();
  {
    std::lock_guard<std::mutex> hold(lock_);
    // Shutting a socket down rather than closing it wakes any recv blocked in ReadLine, while the
    // handle stays valid for the thread still using it.
    for (SOCKET client : clients_) shutdown(client, SD_BOTH);
  }
  for (std::thread& connection : connections_) connection.join();
  for (SOCKET client : clients_) closesocket(client);
  CloseHandle(stopping_);
  WSACleanup();
}

void SlowLoginServer::Accept() {
  for (;;) {
    SOCKET client = accept(listener_, nullptr, nullptr);
    if (client == INVALID_SOCKET) return;  // the listener was closed
    std::lock_guard<std::mutex> hold(lock_);
    clients_.push_back(client);
    connections_.emplace_back([this, client] { Serve(client); });
  }
}

void SlowLoginServer::Serve(SOCKET client) {
  std::string line;
  if (!Pause(greetingMs_)) return;
  Send(client, "220 Slow server ready.");
  if (!ReadLine(client, &line) || !Pause(userMs_)) return;
  Send(client, "331 Password required.");
  if (!ReadLine(client, &line) || !Pause(passMs_)) return;
  Send(client, "230 Logged in.");
  ++loggedIn_;
  while (ReadLine(client, &line)) {
    if (line.compare(0, 4, "QUIT") == 0) {
      Send(client, "221 Goodbye.");
      return;
    }
    Send(client, "502 Command not implemented.");
  }
}

// The event is manual-reset, so once set it stays set and every connection's Pause sees the stop,
// not only the first.
bool SlowLoginServer::Pause(DWORD ms) { return WaitForSingleObject(stopping_, ms) == WAIT_TIMEOUT; }

bool SlowLoginServer::ReadLine(SOCKET client, std::string* line) {
  line->clear();
  char c;
  while (recv(client, &c, 1, 0) == 1) {
    if (c == '\n') return true;
    if (c != '\r') line->push_back(c);
  }
  return false;
}
