#!/usr/bin/env bash
# A 200 MB file over HTTP and over FTP from the loopback test servers: pallix (through DownloadFile,
# progress events and all), a bare WinINet read loop with 64 KB reads opened with no flags, and curl.
# Every figure is the median of REPEAT runs (default KIT_BENCH_RUNS, at least 3); pallix and the bare
# loop take turns going first. Runs in the environment scripts/bench.sh prepares (build/x86_64 unless
# KIT_BENCH_BUILD says otherwise) and leaves nothing in the Wine prefix's internet cache.
#   SIZE_MB=200 REPEAT=3 bash bench/pallix/run.sh
# Goals: pallix at least as fast as the bare loop; over HTTP, within 2x of curl.
set -euo pipefail
source "$(dirname "$0")/../common.sh"
bench_work
size_mb=${SIZE_MB:-200}
repeat=${REPEAT:-$(bench_runs)}
[ "$repeat" -ge 3 ] || repeat=3
mkdir -p "$work/root" "$work/local"
head -c $((size_mb * 1048576)) /dev/urandom >"$work/root/big.dat"
winlocal=$(winpath "$work/local")

start_server() { start_test_server "$1" "$work/root" "$work/$1.port"; }

# One timed download under Wine: appends its seconds and the cache bytes it caused to $work/<mode>-<kind>.
# The program removes the cache entries it finds; files that Wine writes to the cache without an
# entry (its FTP client does) are counted and removed here.
wine_run() {  # mode kind port
  local before line seconds cached stray
  before=$(cache_files)
  line=$(wine_program pallix_download_bench.exe "$1" "$2" "$3" big.dat "$winlocal")
  echo "$line" >&2
  seconds=$(awk '{for (i = 1; i < NF; i++) if ($i == "seconds") print $(i + 1)}' <<<"$line")
  cached=$(awk '{for (i = 1; i < NF; i++) if ($i == "cache-bytes") print $(i + 1)}' <<<"$line")
  stray=$(forget_new_cache_files "$before")
  echo "$seconds $((cached + stray))" >>"$work/$1-$2"
  [ "$1" = pallix ] || return 0
  cmp -s "$work/root/big.dat" "$work/local/big.dat" || echo "pallix's copy differs from the served file!" >&2
}

curl_run() {  # kind url
  curl -s --noproxy '*' -o "$work/local/curl.dat" -w '%{time_total}\n' "$2" >>"$work/curl-$1"
}

cache_before=$(du -sb "$bench_cache" | cut -f1)
http_port=$(start_server http)
ftp_port=$(start_server ftp)
for kind in http ftp; do
  port=$http_port
  url="http://127.0.0.1:$port/big.dat"
  if [ "$kind" = ftp ]; then
    port=$ftp_port
    url="ftp://kit:kit@127.0.0.1:$port/big.dat"
  fi
  for i in $(seq "$repeat"); do
    if [ $((i % 2)) = 1 ]; then
      wine_run bare "$kind" "$port"
      wine_run pallix "$kind" "$port"
    else
      wine_run pallix "$kind" "$port"
      wine_run bare "$kind" "$port"
    fi
    curl_run "$kind" "$url"
  done
done
cache_after=$(du -sb "$bench_cache" | cut -f1)

echo
echo "pallix download bench: $size_mb MB over loopback, medians of $repeat runs"
printf '%-5s %9s %9s %9s %12s %12s %15s %15s\n' kind bare_s pallix_s curl_s bare/pallix pallix/curl bare_cache_MB pallix_cache_MB
for kind in http ftp; do
  bare=$(cut -d' ' -f1 "$work/bare-$kind" | median)
  pallix=$(cut -d' ' -f1 "$work/pallix-$kind" | median)
  curl=$(median <"$work/curl-$kind")
  bare_cache=$(cut -d' ' -f2 "$work/bare-$kind" | median)
  pallix_cache=$(cut -d' ' -f2 "$work/pallix-$kind" | median)
  awk -v k="$kind" -v b="$bare" -v p="$pallix" -v c="$curl" -v bc="$bare_cache" -v pc="$pallix_cache" 'BEGIN {
    printf "%-5s %9.3f %9.3f %9.3f %12.2f %12.2f %15.1f %15.1f\n", k, b, p, c, b / p, p / c, bc / 1048576, pc / 1048576 }'
  echo "$kind $bare $pallix $curl" >>"$work/medians"
done
echo
awk '
  $1 == "http" { printf "goal: pallix at least as fast as the bare loop over HTTP: %.2fx the speed (%s)\n", $2 / $3, (($2 / $3 >= 1) ? "met" : "NOT met")
                 printf "goal: pallix within 2x of curl over HTTP: %.2fx curl'\''s time (%s)\n", $3 / $4, (($3 / $4 <= 2) ? "met" : "NOT met") }
  $1 == "ftp"  { printf "goal: pallix at least as fast as the bare loop over FTP: %.2fx the speed (%s)\n", $2 / $3, (($2 / $3 >= 1) ? "met" : "NOT met") }
' "$work/medians"
echo "cache left behind in the Wine prefix: $((cache_after - cache_before)) bytes"
