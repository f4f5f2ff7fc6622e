#!/usr/bin/env bash
# drevan's whole run for one 200 MB file over HTTP and over FTP from the loopback test servers: the probe
# starts drevan with its six bracketed fields in a fresh installation one version behind, asks its progress
# window every 50 ms whether it answers, and waits for the program drevan starts at the end (the tests'
# stand-in, which writes started.txt) to have run. Beside it, pallix alone downloading the same file
# (bench/pallix's program). Korean code page, as drevan's users have it. Leaves nothing in the Wine prefix's
# internet cache. SIZE_MB sets the file's size, KIT_BENCH_RUNS the runs (at least 3).
# Goal: the whole run takes at most twice pallix alone plus 1 s.
set -euo pipefail
source "$(dirname "$0")/../common.sh"
bench_work
runs=$(bench_runs)
size_mb=${SIZE_MB:-200}
bench_env=(LOCPATH="$KIT_TESTENV/locale" LC_ALL=ko_KR.UTF-8)

server="$work/server"
mkdir -p "$server/1.00.01" "$work/local"
head -c $((size_mb * 1048576)) /dev/urandom >"$server/1.00.01/big.dat"
ln "$server/1.00.01/big.dat" "$server/big.dat"  # pallix alone fetches it from the root
printf '"1.00.01"\r\n' >"$server/kv_version.dat"
printf 'big.dat\r\n' >"$server/1.00.01/kv_filelist.dat"
http_port=$(start_test_server http "$server" "$work/http.port")
ftp_port=$(start_test_server ftp "$server" "$work/ftp.port")

drevan_run() {  # kind protocol port
  local install="$work/install" line before
  rm -rf "$install"
  mkdir -p "$install"
  printf '[UPDATE_DATA]\r\nVersion=1.00.00\r\n' >"$install/kv_update.ini"
  before=$(cache_files)
  line=$(wine_program windowprobe.exe \
    --start "$(winpath "$bench_bin/drevan.exe") <$(winpath "$bench_bin/drevan_target.exe")><$2><127.0.0.1><$3><kit><kit>" \
    --dir "$(winpath "$install")" --window '#32770' --end "file:$(winpath "$install/started.txt")" --settle 0 \
    --timeout 300) || true
  echo "drevan $1: ${line:-failed}" >&2
  forget_new_cache_files "$before" >/dev/null
  if ! cmp -s "$server/big.dat" "$install/big.dat"; then
    echo "drevan $1: the file did not arrive whole" >&2
    line=""
  fi
  local value
  value=$(field "$line" end)
  echo "${value:-failed}" >>"$work/drevan-$1"
  value=$(field "$line" unanswered)
  echo "${value:-failed}" >>"$work/unanswered-$1"
}

pallix_run() {  # kind port
  local line before seconds
  rm -f "$work/local/big.dat"
  before=$(cache_files)
  line=$(wine_program pallix_download_bench.exe pallix "$1" "$2" big.dat "$(winpath "$work/local")") || true
  echo "pallix $1: ${line:-failed}" >&2
  forget_new_cache_files "$before" >/dev/null
  seconds=$(awk '{ for (i = 1; i < NF; i++) if ($i == "seconds") print $(i + 1) }' <<<"$line")
  echo "${seconds:-failed}" >>"$work/pallix-$1"
}

for ((i = 1; i <= runs; i++)); do
  drevan_run http 1 "$http_port"
  pallix_run http "$http_port"
  drevan_run ftp 0 "$ftp_port"
  pallix_run ftp "$ftp_port"
done

echo
echo "drevan, one $size_mb MB file over loopback; medians of $runs runs [runs]"
for kind in http ftp; do
  name=$(tr a-z A-Z <<<"$kind")
  figure "drevan $name: whole run, start to target program started" "$work/drevan-$kind"
  figure "drevan $name: progress window unanswered, longest" "$work/unanswered-$kind"
  figure "pallix alone $name (bench/pallix's download of the file)" "$work/pallix-$kind"
  pallix=$(figure_median "$work/pallix-$kind")
  limit=$(awk -v p="${pallix:-0}" 'BEGIN { printf "%.2f", 2 * p + 1 }')
  goal "drevan $name whole run <= 2x pallix alone + 1 s = $limit s" "$(figure_median "$work/drevan-$kind")" "<=" "$limit"
done
