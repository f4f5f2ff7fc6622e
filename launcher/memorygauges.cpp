// The two memory gauges: free physical memory and free page file, refreshed every 300 ms.
#include "coreerror.h"
#include "mainform.h"
#include "memorystatus.h"

namespace {

// A gauge holds 32-bit values; KiB figures reach that only beyond 2 TB.
int gaugevalue(std::int64_t kib) { return kib > INT32_MAX ? INT32_MAX : static_cast<int>(kib); }

}  // namespace

void TForm1::Timer4Timer() {
  try {
    memorykib figures;
    if (!readmemorykib(figures)) throw corekit::Error("GlobalMemoryStatusEx failed");
    Gauge1.SetMax(gaugevalue(figures.physicaltotal));
    Gauge1.SetProgress(gaugevalue(figures.physicalfree));
    Gauge3.SetMax(gaugevalue(figures.pagefiletotal));
    Gauge3.SetProgress(gaugevalue(figures.pagefilefree));
  } catch (...) {
    // The gauges keep their last values for the rest of the run.
    writelog("GetMemory status error");
    Timer4.SetEnabled(false);
  }
}
