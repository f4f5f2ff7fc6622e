#!/usr/bin/env bash
# drevan's whole run for one 200 MB file over HTTP and over FTP from the loopback test servers: the probe
# starts drevan with its six bracketed fields in a fresh installation one version behind, asks its progress
# window every 50 ms whether it answers, and waits for the program drevan starts at the end (the tests'
# stand-in, which writes started.txt) to have run. Beside it, pallix alone downloading the same file
# (bench/pallix's program). Korean code page, as drevan's users have it. Leaves nothing in the Wine prefix's
# internet cache. SIZE_MB sets the file's size, KIT_BENCH_RUNS the runs (at least 3).
# Beside it, the same run for a one-byte file: what every run costs whatever it fetches (Wine starting drevan,
# the progress window's one-second wait before the update starts, the target program's start), and the 200 MB
# run less that, what the program adds to the download, whose goal scripts/bench.sh states.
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
# The same update with a one-byte big.dat.
tiny="$work/tiny"
mkdir -p "$tiny/1.00.01"
head -c 1 /dev/urandom >"$tiny/1.00.01/big.dat"
ln "$tiny/1.00.01/big.dat" "$tiny/big.dat"
cp "$server/kv_version.dat" "$tiny/"
cp "$server/1.00.01/kv_filelist.dat" "$tiny/1.00.01/"
tiny_http_port=$(start_test_server http "$tiny" "$work/tiny-http.port")
tiny_ftp_port=$(start_test_server ftp "$tiny" "$work/tiny-ftp.port")

drevan_run() {  # kind protocol port [served folder]
  local install="$work/install" served=${4:-$server} line before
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
  if ! cmp -s "$served/big.dat" "$install/big.dat"; then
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
  drevan_run tiny-http 1 "$tiny_http_port" "$tiny"
  drevan_run tiny-ftp 0 "$tiny_ftp_port" "$tiny"
done

echo
echo "drevan, one $size_mb MB file over loopback; medians of $runs runs [runs]"
for kind in http ftp; do
  name=$(tr a-z A-Z <<<"$kind")
  figure "drevan $name: whole run, start to target program started" "$work/drevan-$kind"
  figure "drevan $name: progress window unanswered, longest" "$work/unanswered-$kind"
  figure "pallix alone $name (bench/pallix's download of the file)" "$work/pallix-$kind"
  figure "drevan $name: whole run for a one-byte file" "$work/drevan-tiny-$kind"
  fixed=$(figure_median "$work/drevan-tiny-$kind")
  whole=$(figure_median "$work/drevan-$kind")
  if [ -n "$fixed" ] && [ -n "$whole" ]; then
    printf '  %-58s %7.2f s\n' "drevan $name: whole run less the one-byte run's" "$(awk -v w="$whole" -v f="$fixed" 'BEGIN { print w - f }')"
  fi
done
