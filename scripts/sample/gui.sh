#!/usr/bin/env bash
# Source this: kit_run_gui FOLDER PROGRAM [ARGS...] -- WHAT SIGN [--or SIGN]... runs a Windows program of the
# sample installation.
# On a real display it runs until the user closes it. Under Xvfb it runs until the screen shows what the run
# is there to show: one of the signs (see tests/support/waitwindow), WHAT naming them for the user. Then a
# screenshot goes to $KIT_SAMPLE/<program>.png and the program is ended. When no sign comes within
# KIT_SHOT_TIMEOUT seconds (default 120), the screenshot shows what there was instead, and the run fails.
kit_run_gui() {
  local dir="$1" exe="$2"
  shift 2
  local args=()
  while [ "$#" -gt 0 ] && [ "$1" != -- ]; do
    args+=("$1")
    shift
  done
  shift
  if [ "${KIT_USE_DISPLAY:-0}" = 1 ]; then
    (cd "$dir" && "$KIT_ROOT/cmake/wine-loader.sh" "$exe" "${args[@]}")
    return
  fi
  (cd "$dir" && "$KIT_ROOT/cmake/wine-loader.sh" "$exe" "${args[@]}") &
  local pid=$! status=0
  "$KIT_ROOT/cmake/wine-loader.sh" "$KIT_ROOT/build/x86_64/bin/waitwindow.exe" "${KIT_SHOT_TIMEOUT:-120}" "$@" </dev/null ||
    status=$?
  local shot="$KIT_SAMPLE/$(basename "$exe" .exe).png"
  import -window root "$shot" && echo "screenshot: $shot"
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  return "$status"
}
