#!/usr/bin/env bash
# Runs the launcher on the sample installation; under Xvfb the screenshot waits until the four stand-in
# servers have been started and hidden (every row of the launcher's list reads "ready"), or an error box shows.
set -euo pipefail
source "$(dirname "$0")/gui.sh"
kit_run_gui "$KIT_SAMPLE/stavrun" Stavrun.exe -- \
  "the launcher's list with every program ready, or an error box" \
  rows=ready \
  --or class=#32770 title=Stavrun
echo "log: $KIT_SAMPLE/stavrun/Stavrun.log"
