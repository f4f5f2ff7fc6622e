// Ending a program known only by its id: what bears the id now is ended only when it runs from the folder the test
// put its program in, since Wine hands ids out again at once, to other tests' programs too.
#include <gtest/gtest.h>

#include <windows.h>

#include "files.h"
#include "paths.h"
#include "process.h"
#include "processlist.h"
#include "tempdir.h"

TEST(Harness, AProgramIsEndedByItsIdOnlyFromItsOwnFolder) {
  testkit::TempDir ours, another;
  const std::string folder = ours / "a";
  testkit::MakeDirs(folder);
  const std::string exe = folder + "\\idprobe.exe";
  ASSERT_TRUE(CopyFileA(testkit::BinPath("fakeserver.exe").c_str(), exe.c_str(), FALSE));
  testkit::WriteFile(folder + "\\fake.ini", "[fake]\r\nlifetime=60000\r\n");
  testkit::Process program(testkit::Quote(exe), folder);

  EXPECT_FALSE(testkit::EndIfRunningFrom(program.pid(), another.path(), 7));
  EXPECT_FALSE(testkit::EndIfRunningFrom(program.pid(), folder + "b", 7)) << "a folder whose name starts as its own";
  EXPECT_TRUE(program.running()) << "a program from another folder was ended";

  EXPECT_TRUE(testkit::EndIfRunningFrom(program.pid(), ours.path(), 7));
  ASSERT_TRUE(program.wait(5000));
  EXPECT_EQ(7u, program.exitCode());
}
