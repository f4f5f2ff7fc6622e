#!/usr/bin/env bash
# Dorrow on the sample installation; its working folder holds Data\Config.cfg. Under Xvfb the screenshot
# waits until the character list has been read and the splash window has gone, or an error box shows.
set -euo pipefail
source "$(dirname "$0")/gui.sh"
splash="Please wait.Loading date..."
kit_run_gui "$KIT_SAMPLE/dorrow" Dorrow.exe -- \
  "Dorrow's main window with the character list read, or an error box" \
  title=Dorrow2004 "text=Reading...OK" "without=$splash" \
  --or title=Dorrow2004 "text=Reading FAIL" "without=$splash" \
  --or class=#32770 title=Dorrow
