#!/usr/bin/env bash
# Times `marlith-report --raw` on the largest SoundFont bank of the Debian archive,
# FluidR3_GM.sf2 of fluid-soundfont-gm (about 140 MB, installed when missing), and
# shows from the read calls of one run that only the bank's headers and tables are
# read, not its sample data.
#   bench/largest_soundfont.sh [PATH/TO/marlith-report] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."

report=${1:-${MARLITH_REPORT:-build/release/cli/marlith-report}}
runs=${2:-20}
if [[ ! -x $report ]]; then
  echo "No marlith-report at '$report': run scripts/build, or give its path." >&2
  exit 2
fi

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
missing=()
installed fluid-soundfont-gm || missing+=(fluid-soundfont-gm)
command -v strace >/dev/null || missing+=(strace)
if ((${#missing[@]} > 0)); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

bank=$(dpkg -L fluid-soundfont-gm | grep -m1 '/FluidR3_GM\.sf2$')
bank_bytes=$(stat -L -c %s "$bank")
echo "Bank: $bank ($bank_bytes bytes)"

# The sample data is the "smpl" chunk of the "sdta" list; its size is in the report.
"$report" --raw "$bank" >/dev/null # warm the page cache
sample_bytes=$("$report" "$bank" | sed -n 's/.*<smpl> (sample data - \([0-9]*\) bytes).*/\1/p')
echo "Sample data: $sample_bytes bytes"
echo

echo "== Time of 'marlith-report --raw' ($runs runs, output to /dev/null)"
if command -v hyperfine >/dev/null; then
  hyperfine --warmup 2 --runs "$runs" --output=null "$report --raw $bank"
else
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s.%N)
    "$report" --raw "$bank" >/dev/null
    end=$(date +%s.%N)
    echo "$start $end"
  done | awk '{ printf "%.3f\n", ($2 - $1) * 1000 }' | sort -n | awk '
    { times[NR] = $1; sum += $1 }
    END {
      median = NR % 2 ? times[(NR + 1) / 2] : (times[NR / 2] + times[NR / 2 + 1]) / 2
      printf "min %.2f ms, median %.2f ms, mean %.2f ms, max %.2f ms\n",
             times[1], median, sum / NR, times[NR]
    }'
fi
echo

# Every read system call of one run; the calls and bytes on the bank's descriptor
# are added up (the rest is the dynamic loader reading shared libraries).
echo "== Reads of one run"
trace=$(mktemp)
trap 'rm -f "$trace"' EXIT
strace -o "$trace" -e trace=openat,read,pread64,close -e signal=none -s 0 \
  "$report" --raw "$bank" >/dev/null
awk -v bank="$bank" -v bank_bytes="$bank_bytes" -v sample_bytes="$sample_bytes" '
  /^openat\(/ && index($0, "\"" bank "\"") { fd = $NF; next }
  fd != "" && $0 ~ "^close\\(" fd "\\)" { fd = ""; next }
  /^(read|pread64)\(/ {
    n = $NF
    if (n !~ /^[0-9]+$/) next
    split($0, call, /[(,]/)
    if (fd != "" && call[2] == fd) { bank_calls++; bank_read += n } else { other_calls++; other_read += n }
  }
  END {
    printf "read calls on the bank: %d, bytes read from it: %d\n", bank_calls, bank_read
    printf "that is %.3f%% of the bank (%d bytes), whose sample data is %d bytes\n",
           100 * bank_read / bank_bytes, bank_bytes, sample_bytes
    printf "other reads (shared libraries): %d calls, %d bytes\n", other_calls, other_read
    if (bank_read >= sample_bytes) { print "FAIL: as many bytes read as the sample data holds"; exit 1 }
  }' "$trace"
