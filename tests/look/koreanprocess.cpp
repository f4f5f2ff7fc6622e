#include "koreanprocess.h"

#include <cstdio>
#include <stdexcept>

#include "files.h"
#include "paths.h"
#include "process.h"
#include "tempdir.h"
#include "windriver.h"

namespace look {

bool StartKorean(const std::string& program, const std::string& arguments, const std::string& workDir) {
  // The build's own way of running a Windows program under Wine, told to use the Korean locale.
  std::string line = "Z:\\usr\\bin\\env LC_ALL=ko_KR.UTF-8 LOCPATH=" +
                     testkit::Quote(testkit::UnixPath(testkit::TestEnvDir()) + "/locale") + " " +
                     testkit::Quote(testkit::UnixPath(testkit::SourceDir()) + "/cmake/wine-run.sh") + " " +
                     testkit::Quote(testkit::UnixPath(program)) + " " + arguments;
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, workDir.c_str(), &si, &pi)) return false;
  // Wine runs a Unix program without Windows process or thread objects; whatever it returns is not ours.
  return true;
}

SIZE KoreanDialogBaseUnits(const std::string& face, int points) {
  testkit::TempDir dir;
  const std::string result = dir / "units.txt";
  if (!StartKorean(testkit::BinPath("look_dialogunits.exe"),
                   testkit::Quote(face) + " " + std::to_string(points) + " " + testkit::Quote(result), dir.path()))
    throw std::runtime_error("cannot start look_dialogunits.exe");
  SIZE units{0, 0};
  windriver::WaitUntil(
      [&] {
        if (!testkit::FileExists(result)) return false;
        try {
          // The line counts once it has its end: "12 2" may be the start of "12 24".
          const std::string line = testkit::ReadFile(result);
          return line.find('\n') != std::string::npos &&
                 std::sscanf(line.c_str(), "%ld %ld", &units.cx, &units.cy) == 2;
        } catch (...) {
          return false;
        }
      },
      60000, 50);
  if (units.cx <= 0 || units.cy <= 0) throw std::runtime_error("look_dialogunits.exe gave no dialog base units");
  return units;
}

}  // namespace look
