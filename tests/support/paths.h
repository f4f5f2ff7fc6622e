#pragma once
#include <string>

// Where things are, seen from a test program running under Wine.
namespace testkit {

// A Unix path ("/a/b") as Wine's Windows path ("Z:\a\b").
std::string WinPath(const std::string& unixPath);

// The Unix path Wine maps a Windows path to (what a Unix program, or a native driver, needs).
std::string UnixPath(const std::string& windowsPath);

// The folder holding this test program and every program of the build (bin/).
std::string BinDir();

// A built program or DLL by file name, e.g. BinPath("tarnby.exe").
std::string BinPath(const std::string& fileName);

// The source tree's root and the test environment folder (Windows paths).
std::string SourceDir();
std::string TestEnvDir();

// An environment variable, or "" when it is not set.
std::string Env(const char* name);

}  // namespace testkit
