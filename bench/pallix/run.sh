#!/usr/bin/env bash
# A 200 MB file over HTTP and over FTP from the loopback test servers, in one run: pallix (through
# DownloadFile, progress events and all), a bare WinINet read loop with 64 KB reads, and curl.
# Runs in the environment scripts/bench.sh prepares (build/x86_64 unless KIT_BENCH_BUILD says otherwise).
#   SIZE_MB=200 REPEAT=1 bash bench/pallix/run.sh
# Goal: pallix at least 0.8 of the bare loop's throughput.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build="${KIT_BENCH_BUILD:-$root/build/x86_64}"
size_mb=${SIZE_MB:-200}
repeat=${REPEAT:-1}
work=$(mktemp -d)
servers=()
cleanup() {
  for f in "${servers[@]}"; do rm -f "$f"; done
  sleep 0.5
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/root" "$work/local"
head -c $((size_mb * 1048576)) /dev/urandom >"$work/root/big.dat"
winlocal="Z:$(echo "$work/local" | tr / '\\')"

start_server() {  # kind -> port
  local portfile="$work/$1.port"
  /usr/bin/python3 "$root/tests/support/testserver.py" "$1" --root "$work/root" --port-file "$portfile" \
    --user kit --password kit </dev/null >/dev/null 2>&1 &
  servers+=("$portfile")
  for _ in $(seq 100); do [ -s "$portfile" ] && break; sleep 0.05; done
  cat "$portfile"
}

best() {  # command... -> best seconds over $repeat runs
  local bestsec="" sec
  for _ in $(seq "$repeat"); do
    sec=$("$@")
    if [ -z "$bestsec" ] || awk "BEGIN{exit !($sec < $bestsec)}"; then bestsec=$sec; fi
  done
  echo "$bestsec"
}

wine_run() {  # mode kind port -> seconds
  local line
  line=$("$root/cmake/wine-run.sh" "$build/bin/pallix_download_bench.exe" "$1" "$2" "$3" big.dat "$winlocal" </dev/null)
  echo "$line" >&2
  awk '{for (i = 1; i < NF; i++) if ($i == "seconds") print $(i + 1)}' <<<"$line"
}

curl_run() {  # url -> seconds
  curl -s --noproxy '*' -o "$work/local/curl.dat" -w '%{time_total}' "$1"
}

http_port=$(start_server http)
ftp_port=$(start_server ftp)
printf '%-5s %10s %10s %10s %14s %14s\n' kind bare_s pallix_s curl_s pallix/bare pallix/curl
for kind in http ftp; do
  port=$http_port
  url="http://127.0.0.1:$port/big.dat"
  if [ "$kind" = ftp ]; then
    port=$ftp_port
    url="ftp://kit:kit@127.0.0.1:$port/big.dat"
  fi
  bare=$(best wine_run bare "$kind" "$port")
  pallix=$(best wine_run pallix "$kind" "$port")
  cmp -s "$work/root/big.dat" "$work/local/big.dat" || echo "pallix's copy differs from the served file!" >&2
  curl=$(best curl_run "$url")
  # Throughput ratios: the same bytes, so the ratio of times turned round.
  awk -v k="$kind" -v b="$bare" -v p="$pallix" -v c="$curl" -v mb="$size_mb" 'BEGIN {
    printf "%-5s %10.3f %10.3f %10.3f %14.2f %14.2f   (%d MB; pallix %.0f MB/s)\n", k, b, p, c, b / p, c / p, mb, mb / p }'
done
