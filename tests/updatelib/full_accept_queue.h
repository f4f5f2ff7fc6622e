#pragma once
#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

// A server on 127.0.0.1 whose new connects are never answered: it listens but does not accept, and its
// accept queue is full, so the system drops every further connect request, as a firewall that drops
// packets does. The client's connect waits until its system gives up (over two minutes here).
class FullAcceptQueue {
 public:
  // On a loopback address of the 127.0.0.0/8 range (in host byte order) and port; port 0 takes a free one.
  explicit FullAcceptQueue(u_long address = INADDR_LOOPBACK, int port = 0);
  ~FullAcceptQueue();
  FullAcceptQueue(const FullAcceptQueue&) = delete;
  FullAcceptQueue& operator=(const FullAcceptQueue&) = delete;

  int port() const { return port_; }
  // Whether the queue is full: a further connect is still waiting after a while. False when the system
  // here answered every connect, so that the test would show nothing.
  bool full() const { return full_; }
  // Connects to the server still waiting for an answer, other than the ones that filled the queue.
  int waitingConnects() const;

  // From now on the server takes every connect: the queue's own connects go, and each connection
  // gets `answer` once the client has sent a request (or kept quiet for a moment) and another
  // delayMs have passed, and is closed.
  void Answer(const std::string& answer, DWORD delayMs = 0);
  // The thread that answers, once Answer has started it; 0 before.
  DWORD answeringThread() const { return answeringThreadId_; }
  // Connections on which the client sent something (a request), since Answer.
  int requests() const { return requests_; }

 private:
  static DWORD WINAPI Serve(void* self);
  void CloseFillers();
  bool IsFiller(SOCKET accepted) const;

  SOCKET listener_ = INVALID_SOCKET;
  const u_long address_;
  std::vector<SOCKET> fillers_;
  std::vector<int> fillerPorts_;
  int port_ = 0;
  bool full_ = false;
  std::string answer_;
  DWORD delayMs_ = 0;
  SOCKET firstClient_ = INVALID_SOCKET;  // a client's connect that came with the queue's own, served first
  HANDLE answering_ = nullptr;
  DWORD answeringThreadId_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> requests_{0};
};
