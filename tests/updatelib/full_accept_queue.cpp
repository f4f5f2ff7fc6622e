#include "full_accept_queue.h"

#include <iphlpapi.h>

#include <algorithm>

namespace {

// How long a connect may take on this machine before the queue counts as full.
const long kAnsweredWithinUs = 300 * 1000;

sockaddr_in Loopback(u_long host, int port) {
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(host);
  address.sin_port = htons(static_cast<u_short>(port));
  return address;
}

int LocalPort(SOCKET s) {
  sockaddr_in address = {};
  int length = sizeof address;
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  return ntohs(address.sin_port);
}

bool WaitReadable(SOCKET s, long microseconds) {
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(s, &readable);
  timeval wait = {microseconds / 1000000, microseconds % 1000000};
  return select(0, &readable, nullptr, nullptr, &wait) == 1;
}

// Reads what the client sends until the end of an HTTP request's head, or until it keeps quiet, into
// *received. False when the client has gone.
bool ReadRequest(SOCKET s, std::string* received) {
  char buffer[1024];
  while (received->find("\r\n\r\n") == std::string::npos && WaitReadable(s, kAnsweredWithinUs)) {
    int n = recv(s, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    received->append(buffer, static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

FullAcceptQueue::FullAcceptQueue(u_long host, int port) : address_(host) {
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address = Loopback(address_, port);
  bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  port_ = LocalPort(listener_);
  address.sin_port = htons(static_cast<u_short>(port_));
  // A backlog of 0 leaves room for one waiting connection: one connect fills the queue.
  listen(listener_, 0);
  for (int i = 0; i < 8 && !full_; ++i) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    u_long nonBlocking = 1;
    ioctlsocket(s, FIONBIO, &nonBlocking);
    connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    fillers_.push_back(s);
    fillerPorts_.push_back(LocalPort(s));
    fd_set writable;
    FD_ZERO(&writable);
    FD_SET(s, &writable);
    timeval wait = {0, kAnsweredWithinUs};
    full_ = select(0, nullptr, &writable, nullptr, &wait) == 0;
  }
}

FullAcceptQueue::~FullAcceptQueue() {
  stopping_ = true;
  closesocket(listener_);
  if (answering_) {
    WaitForSingleObject(answering_, INFINITE);
    CloseHandle(answering_);
  }
  CloseFillers();
  WSACleanup();
}

void FullAcceptQueue::CloseFillers() {
  for (SOCKET s : fillers_) closesocket(s);
  fillers_.clear();
}

bool FullAcceptQueue::IsFiller(SOCKET accepted) const {
  sockaddr_in peer = {};
  int length = sizeof peer;
  if (getpeername(accepted, reinterpret_cast<sockaddr*>(&peer), &length) != 0) return false;
  const int port = ntohs(peer.sin_port);
  return std::find(fillerPorts_.begin(), fillerPorts_.end(), port) != fillerPorts_.end();
}

int FullAcceptQueue::waitingConnects() const {
  ULONG size = 0;
  GetTcpTable(nullptr, &size, FALSE);
  std::vector<char> buffer(size + 4096);
  size = static_cast<ULONG>(buffer.size());
  auto* table = reinterpret_cast<MIB_TCPTABLE*>(buffer.data());
  if (GetTcpTable(table, &size, FALSE) != NO_ERROR) return -1;
  int waiting = 0;
  for (DWORD i = 0; i < table->dwNumEntries; ++i) {
    const MIB_TCPROW& row = table->table[i];
    if (row.dwState != MIB_TCP_STATE_SYN_SENT) continue;
    if (ntohs(static_cast<u_short>(row.dwRemotePort)) != port_) continue;
    const int localPort = ntohs(static_cast<u_short>(row.dwLocalPort));
    bool filler = false;
    for (int p : fillerPorts_) filler = filler || p == localPort;
    if (!filler) ++waiting;
  }
  return waiting;
}

void FullAcceptQueue::Answer(const std::string& answer, DWORD delayMs) {
  // The queue's own connects never send anything; they go, and the queue makes room.
  CloseFillers();
  // Taken out of the queue before Answer returns: a connect that came while they still filled it would be dropped,
  // and the client's system would send it again only a second later, after a short connect time-out has passed.
  while (WaitReadable(listener_, 0)) {
    SOCKET queued = accept(listener_, nullptr, nullptr);
    if (queued == INVALID_SOCKET) break;
    if (!IsFiller(queued)) {
      firstClient_ = queued;
      break;
    }
    closesocket(queued);
  }
  answer_ = answer;
  delayMs_ = delayMs;
  answering_ = CreateThread(nullptr, 0, &FullAcceptQueue::Serve, this, 0, &answeringThreadId_);
}

DWORD WINAPI FullAcceptQueue::Serve(void* argument) {
  FullAcceptQueue* self = static_cast<FullAcceptQueue*>(argument);
  const std::string& answer = self->answer_;
  while (!self->stopping_) {
    SOCKET client = self->firstClient_;
    self->firstClient_ = INVALID_SOCKET;
    if (client == INVALID_SOCKET) client = accept(self->listener_, nullptr, nullptr);
    if (client == INVALID_SOCKET) return 0;
    std::string request;
    const bool listening = ReadRequest(client, &request);
    if (!request.empty()) ++self->requests_;
    if (listening) {
      Sleep(self->delayMs_);
      send(client, answer.data(), static_cast<int>(answer.size()), 0);
      shutdown(client, SD_SEND);
      // Read on until the client closes, so that nothing it sent is left to reset the connection.
      char buffer[1024];
      while (WaitReadable(client, 1000 * 1000) && recv(client, buffer, sizeof buffer, 0) > 0) {
      }
    }
    closesocket(client);
  }
  return 0;
}
