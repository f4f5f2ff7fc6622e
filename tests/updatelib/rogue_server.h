#pragma once
#include <string>
#include <vector>

// The test FTP or HTTP server started with extra options of tests/support/testserver.py, for servers
// that misbehave: "--cut", "1.00.01/a.dat=100" sends only the first 100 bytes while announcing the
// whole file; "--extra", "a.dat=10" sends 10 bytes more than the FTP listing says.
class RogueServer {
 public:
  enum Kind { Ftp, Http };
  RogueServer(Kind kind, const std::string& rootDir, const std::vector<std::string>& options);
  ~RogueServer();
  RogueServer(const RogueServer&) = delete;
  RogueServer& operator=(const RogueServer&) = delete;

  int port() const { return port_; }
  // Files served so far, relative to the root, in order.
  std::vector<std::string> served() const;

 private:
  std::string portFile_;
  std::string logFile_;
  int port_ = 0;
};
