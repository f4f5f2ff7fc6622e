// The two memory gauges: free physical memory and free page file, refreshed every 300 ms.
#include "coreerror.h"
#include "mainform.h"
#include "memorystatus.h"

namespace {

// A gauge holds 32-bit values; KiB figures reach that only beyond 2 TB.
int GaugeValue(std::int64_t kib) { return kib > INT32_MAX ? INT32_MAX : static_cast<int>(kib); }

}  // namespace

void TForm1::Timer4Timer() {
  try {
    MemoryKib figures;
    if (!ReadMemoryKib(figures)) throw corekit::Error("GlobalMemoryStatusEx failed");
    Gauge1.SetMax(GaugeValue(figures.physicalTotal));
    Gauge1.SetProgress(GaugeValue(figures.physicalFree));
    Gauge3.SetMax(GaugeValue(figures.pageFileTotal));
    Gauge3.SetProgress(GaugeValue(figures.pageFileFree));
  } catch (...) {
    // The gauges keep their last values for the rest of the run.
    writelog("GetMemory status error");
    Timer4.SetEnabled(false);
  }
}
