/*
 * Runs a helper program and talks to it only through files in its own temporary folder: the
 * constructor starts it and polls for its sign, Stop writes a stop file and waits, FileText reads
 * its results.
 */
#include "otherclient.h"

#include <windows.h>

#include "files.h"
#include "visibleends.h"

namespace dorrowbench {

namespace {

// The folder of the running program, where the build puts the benchmark's helpers too.
std::string OwnFolder() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder = path;
  return folder.substr(0, folder.find_last_of("\\/"));
}

}  // namespace

OtherClient::OtherClient(const std::string& program, const std::string& arguments, const std::string& sign,
                         double timeoutSeconds) {
  process_ = std::make_unique<testkit::Process>(testkit::Quote(OwnFolder() + "\\" + program) + " " + arguments + " " +
                                                testkit::Quote(folder_.path()));
  // Polling also stops when the helper exits, so one dying early is not waited on; the second file
  // check keeps that case from counting as ready.
  ready_ = benchprobe::WaitFor([&] { return testkit::FileExists(folder_ / sign) || !process_->running(); },
                               timeoutSeconds) >= 0 &&
           testkit::FileExists(folder_ / sign);
}

bool OtherClient::Stop(double timeoutSeconds) {
  testkit::WriteFile(folder_ / "stop", "");
  return process_->wait(static_cast<DWORD>(timeoutSeconds * 1000)) && process_->exitCode() == 0;
}

std::string OtherClient::FileText(const std::string& name) const {
  return testkit::FileExists(folder_ / name) ? testkit::ReadFile(folder_ / name) : "";
}

}  // namespace dorrowbench
