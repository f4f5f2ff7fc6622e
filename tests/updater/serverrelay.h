// A loopback port that passes every connection on to whichever server the test names at the time the
// connection comes: drevan keeps the one address it was started with while the update server behind
// it changes, e.g. a working server for the first run and a silent one for the retry.
#pragma once
#include <winsock2.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace drevantest {

class ServerRelay {
 public:
  explicit ServerRelay(int serverPort);
  // Ends every connection still passed on.
  ~ServerRelay();
  ServerRelay(const ServerRelay&) = delete;
  ServerRelay& operator=(const ServerRelay&) = delete;

  int port() const { return port_; }
  // Connections that come from now on go to this server; those already passed on stay where they are.
  void passTo(int serverPort) { serverPort_ = serverPort; }

 private:
  void Accept();
  void Pass(SOCKET client);

  SOCKET listener_ = INVALID_SOCKET;
  int port_ = 0;
  std::atomic<int> serverPort_;
  std::atomic<bool> stop_{false};
  std::thread acceptor_;
  std::mutex lock_;
  std::vector<std::thread> passing_;
};

}  // namespace drevantest
