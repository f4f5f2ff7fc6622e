#!/usr/bin/env bash
# Source this: kit_run_gui FOLDER PROGRAM [ARGS...] runs a Windows program of the sample installation.
# On a real display it runs until the user closes it; under Xvfb it runs for KIT_SHOT_AFTER seconds
# (default 8), a screenshot goes to $KIT_SAMPLE/<program>.png, and the program is ended.
kit_run_gui() {
  local dir="$1" exe="$2"
  shift 2
  if [ "${KIT_USE_DISPLAY:-0}" = 1 ]; then
    (cd "$dir" && /usr/lib/wine/wine64 "$exe" "$@")
    return
  fi
  (cd "$dir" && /usr/lib/wine/wine64 "$exe" "$@") &
  local pid=$!
  sleep "${KIT_SHOT_AFTER:-8}"
  local shot="$KIT_SAMPLE/$(basename "$exe" .exe).png"
  import -window root "$shot" && echo "screenshot: $shot"
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
