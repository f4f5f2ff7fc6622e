#pragma once
#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// An FTP server on 127.0.0.1 that takes its time over the login: the greeting comes greetingMs after the
// connection, the reply to USER userMs after USER, the reply to PASS passMs after PASS (INFINITE: never).
// After the login it answers QUIT and refuses every other command. Each connection has a thread of its
// own, so the client's own look at the port (a connect closed at once) holds up nothing.
class SlowLoginServer {
 public:
  SlowLoginServer(DWORD greetingMs, DWORD userMs, DWORD passMs);
  ~SlowLoginServer();
  SlowLoginServer(const SlowLoginServer&) = delete;
  SlowLoginServer& operator=(const SlowLoginServer&) = delete;

  int port() const { return port_; }
  // Logins that got the reply to PASS.
  int loggedIn() const { return loggedIn_; }

 private:
  void Accept();
  void Serve(SOCKET client);
  // Waits ms (INFINITE: until the server ends); false when the server ends first.
  bool Pause(DWORD ms);
  // The next line the client sends, without its line end; false when the client has gone.
  bool ReadLine(SOCKET client, std::string* line);

  SOCKET listener_ = INVALID_SOCKET;
  int port_ = 0;
  const DWORD greetingMs_, userMs_, passMs_;
  HANDLE stopping_;
  std::atomic<int> loggedIn_{0};
  std::thread acceptor_;
  std::mutex lock_;
  std::vector<std::thread> connections_;
  std::vector<SOCKET> clients_;
};
