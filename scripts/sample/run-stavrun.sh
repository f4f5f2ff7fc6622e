#!/usr/bin/env bash
# Runs the launcher on the sample installation; under Xvfb the screenshot waits until the four stand-in
# servers have been started and hidden.
set -euo pipefail
source "$(dirname "$0")/gui.sh"
export KIT_SHOT_AFTER="${KIT_SHOT_AFTER:-30}"
kit_run_gui "$KIT_SAMPLE/stavrun" Stavrun.exe
echo "log: $KIT_SAMPLE/stavrun/Stavrun.log"
