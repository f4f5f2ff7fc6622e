#pragma once
// The starter thread: runs one program's command line in that program's folder, then reports back.
#include <string>

#include "thread.h"

class runner : public winkit::Thread {
 public:
  std::string cmdline;
  std::string workdir;

 protected:
  void Execute() override;
};
