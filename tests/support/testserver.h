#pragma once
#include <string>
#include <vector>

namespace testkit {

// A real FTP (pyftpdlib) or HTTP server on 127.0.0.1 serving a folder, for the length of a test.
// FTP logins: user/password as given; HTTP serves the folder at "/".
// Options make it misbehave (see testserver.py): {"--cut", "1.00.01/a.dat=100"} sends only the first
// 100 bytes of that file while announcing all of it; {"--extra", "a.dat=10"} sends 10 bytes more than
// the FTP listing says; {"--slow", "a.dat=8192"} sends that file at 8,192 bytes a second; {"--stall",
// "a.dat=100"} sends its first 100 bytes and then nothing; {"--cacheable"} lets HTTP clients and caches
// keep every answer for a day. FTP only, once logged in: {"--mute", "LIST"} never answers that command
// ("ALL": any command) and logs "(LIST)"; {"--no-data-connection"} takes PORT (logging "(PORT)") and
// never opens the data connection it then announces.
class TestServer {
 public:
  enum Kind { Ftp, Http };
  TestServer(Kind kind, const std::string& rootDir, const std::string& user = "kit",
             const std::string& password = "kit", const std::vector<std::string>& options = {});
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  int port() const { return port_; }
  // Files served so far, as paths relative to the root ("1.00.01/kv_filelist.dat"), in order.
  std::vector<std::string> served() const;
  void clearServed();

 private:
  std::string reservedFile_;  // names the two below, and keeps their names this server's own
  std::string portFile_;
  std::string logFile_;
  int port_ = 0;
};

}  // namespace testkit
