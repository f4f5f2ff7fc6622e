#pragma once
// Another client of the game database beside the program: a helper program of the benchmark (a file in the same
// folder as the running one), started with a folder of its own, which it writes its signs into.
#include <memory>
#include <string>

#include "process.h"
#include "tempdir.h"

namespace dorrowbench {

class OtherClient {
 public:
  // Starts "program arguments FOLDER" and waits up to timeoutSeconds for file `sign` in the folder: the client
  // is then doing what it is there for (holding its lock, reading).
  OtherClient(const std::string& program, const std::string& arguments, const std::string& sign, double timeoutSeconds);
  OtherClient(const OtherClient&) = delete;
  OtherClient& operator=(const OtherClient&) = delete;

  // The sign came.
  bool ready() const { return ready_; }
  // Writes file "stop" into the folder, which a client that runs until told ends at; waits for its end. True when
  // it ended by itself with status 0 within timeoutSeconds.
  bool Stop(double timeoutSeconds);
  // A file the client wrote into its folder, or "" when there is none.
  std::string FileText(const std::string& name) const;

 private:
  testkit::TempDir folder_;
  // Ended at the latest when this goes, before its folder: a client still running must not hold the database
  // for what comes next.
  std::unique_ptr<testkit::Process> process_;
  bool ready_ = false;
};

}  // namespace dorrowbench
