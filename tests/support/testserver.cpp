#include "testserver.h"

#include <winsock2.h>
#include <windows.h>

#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "files.h"
#include "paths.h"
#include "process.h"

namespace testkit {

namespace {

int lastConnectError = 0;

// True once something accepts connections on 127.0.0.1:port.
bool Listening(int port) {
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  if (!started) return false;
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<u_short>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  if (!ok) lastConnectError = WSAGetLastError();
  closesocket(s);
  return ok;
}

}  // namespace

TestServer::TestServer(Kind kind, const std::string& rootDir, const std::string& user, const std::string& password,
                       const std::vector<std::string>& options) {
  // The server's files are named after a file made for this server alone: process ids come round
  // again at once under Wine, and servers of other test programs share the folder.
  std::string tmp = TestEnvDir() + "\\tmp";
  CreateDirectoryA(tmp.c_str(), nullptr);
  char reserved[MAX_PATH];
  if (!GetTempFileNameA(tmp.c_str(), "srv", 0, reserved))
    throw std::runtime_error("no file name for a test server in " + tmp + ": error " + std::to_string(GetLastError()));
  reservedFile_ = reserved;
  portFile_ = reservedFile_ + ".port";
  logFile_ = reservedFile_ + ".log";

  // Wine runs a Unix program named by its Z: path; it gets no Windows handle, so the port file is the
  // only line between the two: it appears when the server listens and is deleted to stop it.
  std::string cmd = "Z:\\usr\\bin\\python3 " + std::string(KIT_SOURCE_DIR) + "/tests/support/testserver.py " +
                    (kind == Ftp ? "ftp" : "http") + " --root \"" + UnixPath(rootDir) + "\" --port-file \"" +
                    UnixPath(portFile_) + "\" --log \"" + UnixPath(logFile_) + "\" --user \"" + user +
                    "\" --password \"" + password + "\"";
  for (const std::string& option : options) cmd += " \"" + option + "\"";
  StartUnixProgram(cmd);

  for (int i = 0; i < 300 && port_ == 0; ++i) {
    if (FileExists(portFile_)) port_ = std::atoi(ReadFile(portFile_).c_str());
    if (port_ == 0) Sleep(50);
  }
  if (port_ == 0) throw std::runtime_error("the test server did not start: " + cmd);
  for (int i = 0; i < 100 && !Listening(port_); ++i) Sleep(50);
  if (!Listening(port_)) {
    int mainError = lastConnectError;
    // Tells a server that is not there from a process whose own sockets broke on this thread only.
    bool otherThreadConnects = false;
    std::thread([&] { otherThreadConnects = Listening(port_); }).join();
    throw std::runtime_error("the test server wrote port " + std::to_string(port_) + " but does not answer (error " +
                             std::to_string(mainError) + (otherThreadConnects ? "; a new thread connects" : "") +
                             "): " + cmd);
  }
}

TestServer::~TestServer() {
  DeleteFileA(portFile_.c_str());
  DeleteFileA(logFile_.c_str());
  DeleteFileA(reservedFile_.c_str());
}

std::vector<std::string> TestServer::served() const {
  std::vector<std::string> out;
  if (!FileExists(logFile_)) return out;
  std::istringstream in(ReadFile(logFile_));
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) out.push_back(line);
  return out;
}

void TestServer::clearServed() { DeleteFileA(logFile_.c_str()); }

}  // namespace testkit
