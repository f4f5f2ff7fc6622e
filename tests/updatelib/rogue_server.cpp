/*
 * Starts tests/support/testserver.py as a separate process with extra options, learns its port
 * from a file the server writes, and reads its log of served files. The port and log files are
 * named by process id and a per-process counter, so servers started together never share them.
 */
#include "rogue_server.h"

#include <windows.h>

#include <atomic>
#include <sstream>
#include <stdexcept>

#include "files.h"
#include "paths.h"
#include "testserver.h"

RogueServer::RogueServer(Kind kind, const std::string& rootDir, const std::vector<std::string>& options) {
  static std::atomic<unsigned> counter{0};
  std::string tag = std::to_string(GetCurrentProcessId()) + "_rogue" + std::to_string(counter++);
  std::string tmp = testkit::TestEnvDir() + "\\tmp";
  CreateDirectoryA(tmp.c_str(), nullptr);
  portFile_ = tmp + "\\server" + tag + ".port";
  logFile_ = tmp + "\\server" + tag + ".log";
  // Leftovers of an earlier run are removed so that an old port file is not read as this server's
  // port.
  DeleteFileA(portFile_.c_str());
  DeleteFileA(logFile_.c_str());

  std::string cmd = "Z:\\usr\\bin\\python3 " + std::string(PALLIX_TEST_SOURCE_DIR) + "/tests/support/testserver.py " +
                    (kind == Ftp ? "ftp" : "http") + " --root \"" + testkit::UnixPath(rootDir) +
                    "\" --port-file \"" + testkit::UnixPath(portFile_) + "\" --log \"" +
                    testkit::UnixPath(logFile_) + "\" --user kit --password kit";
  for (const std::string& option : options) cmd += " \"" + option + "\"";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // CreateProcessA may write into the command line, so it gets a writable copy.
  std::vector<char> line(cmd.begin(), cmd.end());
  line.push_back('\0');
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    throw std::runtime_error("cannot start the test server: " + cmd);
  if (pi.hProcess) CloseHandle(pi.hProcess);
  if (pi.hThread) CloseHandle(pi.hThread);
  // Polls up to 300 times at 50 ms, about 15 seconds; atoi gives 0 for an empty or partly written
  // file, so the loop keeps waiting.
  for (int i = 0; i < 300 && port_ == 0; ++i) {
    if (testkit::FileExists(portFile_)) port_ = std::atoi(testkit::ReadFile(portFile_).c_str());
    if (port_ == 0) Sleep(50);
  }
  if (port_ == 0) throw std::runtime_error("the test server did not start: " + cmd);
}

RogueServer::~RogueServer() {
  DeleteFileA(portFile_.c_str());
  DeleteFileA(logFile_.c_str());
}

std::vector<std::string> RogueServer::served() const {
  std::vector<std::string> out;
  if (!testkit::FileExists(logFile_)) return out;
  std::istringstream in(testkit::ReadFile(logFile_));
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) out.push_back(line);
  return out;
}
