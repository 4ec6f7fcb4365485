#!/usr/bin/env bash
# Hostile inputs against the structure view's output budget, --diff's memory, the ds64
# table and -j's held output. Builds each input, runs each mode and prints user and
# system CPU seconds, peak memory and output size. Not run by CI.
#   bench/hostile_b.sh [REPORT [DIR]]
# REPORT defaults to build/cli/marlith-report, DIR (where the inputs are written, about
# 250 MB) to /tmp/marlith-hostile-b.
set -euo pipefail
cd "$(dirname "$0")/.."

report=$(realpath "${1:-build/cli/marlith-report}")
dir=${2:-/tmp/marlith-hostile-b}
mkdir -p "$dir"

python3 - "$dir" <<'EOF'
import os, struct, sys

d = sys.argv[1]
u32 = lambda v: struct.pack('<I', v)
u64 = lambda v: struct.pack('<Q', v)

def write(name, data):
    path = os.path.join(d, name)
    if not os.path.exists(path):
        with open(path, 'wb') as f:
            f.write(data)

def nested(depth, size=None):
    # LISTs nested `depth` deep, each holding the next; `size` overrides their sizes.
    body = b''
    for _ in range(depth):
        body = b'LIST' + u32(size if size is not None else 4 + len(body)) + b'abcd' + body
    return body

def rf64(chunks, table=b'', entries=0):
    ds64 = u64(0) + u64(0) + u64(0) + u32(entries) + table
    return b'RF64' + u32(0xFFFFFFFF) + b'WAVE' + b'ds64' + u32(len(ds64)) + ds64 + chunks

def tiny_chunks(count):
    body = b''.join(b'abcd' + u32(0) for _ in range(count))
    return b'RIFF' + u32(4 + len(body)) + b'TEST' + body

# 100,000 nested LISTs (1.2 MB): lines indented by depth.
write('nested-100000.wav', b'RIFF' + u32(4 + 1200000) + b'WAVE' + nested(100000))
# Two files of 10,000 nested LISTs (120 KB), one list apart: every list is resized.
write('diff-nested-a.wav', b'RIFF' + u32(4 + 120000) + b'WAVE' + nested(10000))
write('diff-nested-b.wav', b'RIFF' + u32(4 + 119988) + b'WAVE' + nested(9999))
# ds64 table of 2,000,000 entries (24 MB) and nothing after it.
write('ds64-2000000-entries.wav', rf64(b'', b''.join(b'unus' + u64(1) for _ in range(2000000)), 2000000))
# -j: a file of 8,000,000 tiny chunks, then 20 of 1,000,000 (about 40 MB of JSON each).
os.makedirs(os.path.join(d, 'many'), exist_ok=True)
write('many/00-slow.wav', tiny_chunks(8000000))
one = tiny_chunks(1000000)
for i in range(1, 21):
    write('many/%02d.wav' % i, one)
EOF

times=$(mktemp)
status=$(mktemp)
trap 'rm -f "$times" "$status"' EXIT

# run LABEL ARGS...: one line of measures.
run() {
  local label=$1
  shift
  local bytes
  bytes=$({
    /usr/bin/time -o "$times" -f '%U %S %M' "$report" "$@" 2>/dev/null
    echo $? >"$status"
  } | wc -c)
  read -r user system peak < <(tail -n 1 "$times")
  printf '%-36s %6s s user %6s s sys %8s KiB peak %11s bytes out, exit %s\n' \
    "$label" "$user" "$system" "$peak" "$bytes" "$(cat "$status")"
}

for file in nested-100000.wav rf64-nested-ffffffff.wav ds64-unused-entries.wav ds64-2000000-entries.wav; do
  for mode in --tree --json --check; do
    run "$file $mode" "$mode" "$dir/$file"
  done
done
run "diff-nested --diff" --diff "$dir/diff-nested-a.wav" "$dir/diff-nested-b.wav"
run "diff-nested --diff --json" --diff --json "$dir/diff-nested-a.wav" "$dir/diff-nested-b.wav"
run "many --json -r -j 1" --json -r -j 1 "$dir/many"
run "many --json -r -j 2" --json -r -j 2 "$dir/many"
