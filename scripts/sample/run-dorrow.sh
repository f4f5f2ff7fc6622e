#!/usr/bin/env bash
# Dorrow on the sample installation; its working folder holds Data\Config.cfg.
set -euo pipefail
source "$(dirname "$0")/gui.sh"
kit_run_gui "$KIT_SAMPLE/dorrow" Dorrow.exe
