#pragma once

namespace tarnby {

// The whole run from settings to the closing lines; returns the exit status:
// 0 after a complete run, 1 when the connection fails or a later database failure stops the run.
int RunScan();

}  // namespace tarnby
