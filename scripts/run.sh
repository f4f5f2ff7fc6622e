#!/usr/bin/env bash
# Sets everything up, builds, lays out the sample installation and runs one tool on it under Wine:
#   bash scripts/run.sh stavrun|dorrow|tarnby|drevan
# With a DISPLAY the tool's windows show there and it runs until you close it; without one it runs under
# Xvfb until the run's end shows, and a screenshot of it is saved under the program's name
# (build/sample/Dorrow.png, ...).
set -euo pipefail
cd "$(dirname "$0")/.."
tool="${1:-}"
case "$tool" in
  stavrun|dorrow|tarnby|drevan) ;;
  *) echo "usage: bash scripts/run.sh stavrun|dorrow|tarnby|drevan" >&2; exit 2 ;;
esac
bash scripts/setup.sh
bash scripts/build.sh
bash scripts/sample.sh
[ -n "${DISPLAY:-}" ] && export KIT_USE_DISPLAY=1
export KIT_NO_PG=1 KIT_MERIDAL_DB="$PWD/build/sample/meridal.db"
source scripts/testenv.sh build/x86_64
trap kit_env_stop EXIT
export KIT_SAMPLE="$PWD/build/sample"
# Each tool's own start lies in scripts/sample/run-<tool>.sh: it runs the tool in the sample folder.
bash "scripts/sample/run-$tool.sh"
