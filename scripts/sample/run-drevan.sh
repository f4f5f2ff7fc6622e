#!/usr/bin/env bash
# Serves the sample update server folder over HTTP on a free local port and runs drevan in the sample
# installation with its six fields; when the update is over it opens the downloaded readme in Notepad.
# On an installation already brought up to date the progress window says instead that no update could start.
set -euo pipefail
source "$(dirname "$0")/gui.sh"
# The progress window's texts are Korean: Wine needs code page 949 to show them. (This shell itself
# may lack the locale; its complaint about that is of no use here.)
export LOCPATH="$KIT_TESTENV/locale"
export LC_ALL=ko_KR.UTF-8 2>/dev/null
# A Korean Windows draws the Hangul of the dialogs' "MS Sans Serif" in its Korean font; Wine does that for
# scalable faces only, and the test prefix's "MS Sans Serif" is Wine's bitmap face. Without that face Wine
# takes a Korean font for the whole dialog, as before, so this run leaves it out; scripts/testenv.sh puts it
# back the next time it prepares the prefix.
rm -f "$WINEPREFIX/drive_c/windows/Fonts/"{sserif,ssee,ssef}*.fon
/usr/lib/wine/wineserver -k 2>/dev/null || true

port=$(/usr/bin/python3 -c 'import socket;s=socket.socket();s.bind(("127.0.0.1",0));print(s.getsockname()[1])')
/usr/bin/python3 -m http.server "$port" --bind 127.0.0.1 -d "$KIT_SAMPLE/updateserver" >"$KIT_SAMPLE/updateserver.log" 2>&1 &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  /usr/bin/python3 -c "import socket;socket.create_connection(('127.0.0.1',$port),0.2)" 2>/dev/null && break
  sleep 0.1
done

# Fields: program to start at the end, protocol (1 = HTTP), server address, port, user, password.
# Under Xvfb the screenshot waits for the end of the update: Notepad with the downloaded readme (started once
# the update has finished), the retry window, a failure box, or the line saying no update could start.
kit_run_gui "$KIT_SAMPLE/updater" drevan.exe "<notepad.exe readme.txt><1><127.0.0.1><$port><><>" -- \
  "the update to finish (Notepad with readme.txt), or a failure box" \
  class=Notepad "title=readme.txt*" \
  --or class=#32770 title=error \
  --or class=#32770 "title=Local File Create Error" \
  --or class=#32770 title=에러에러 \
  --or "text=<< UPDATE ERROR OCCURED >>" \
  --or "text=업데이트작업 시작에 실패하였습니다."
echo "kv_update.ini:"; cat "$KIT_SAMPLE/updater/kv_update.ini"; echo
echo "installation:"; (cd "$KIT_SAMPLE/updater" && find . -type f | sort)
