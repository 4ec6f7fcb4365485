#!/usr/bin/env bash
# Makes the good files of one writer (make_good_files.sh) and checks each with
# `marlith-report --check`: no error and no warning may come of them (notes may).
# Files written through a pipe (streamed/) may have the placeholder warnings only,
# which say what a streaming writer does.
#   tests/writers/check_writer.sh MARLITH_REPORT WRITER WORKDIR
# Their --json must parse, with no C1 control, U+2028 or U+2029 left unescaped in it,
# and what it decodes must agree with ffprobe, libsndfile and FluidSynth.
# Exit status: 0 passed, 1 failed, 77 the writer is not installed (a skip).
set -uo pipefail

report=${1:?usage: check_writer.sh MARLITH_REPORT WRITER WORKDIR}
writer=${2:?usage: check_writer.sh MARLITH_REPORT WRITER WORKDIR}
work=${3:?usage: check_writer.sh MARLITH_REPORT WRITER WORKDIR}
here=$(cd "$(dirname "$0")" && pwd)

"$here/make_good_files.sh" "$work" "$writer"
case $? in
  0) ;;
  77) echo "SKIP: $writer is not installed"; exit 77 ;;
  *) echo "FAIL: $writer could not write its files"; exit 1 ;;
esac

# Faults of the writers themselves, each named in docs/findings.md: a file, and the
# finding it must have (and may have beside the others).
declare -A known_faults=(
  [libsndfile/ima-adpcm.wav]=': warning: fact-frames-mismatch: '
  [gstreamer/u8-odd.wav]=': error: pad-byte-missing: '
  [ffmpeg/streamed/pipe-odd.wav]=': warning: pad-byte-missing: '
  [ffmpeg/streamed/pipe-ima.wav]=': warning: fact-missing: '
  [sox/gsm-odd.wav]=': warning: data-partial-block: '
  [timidity/streamed/pipe.wav]=': warning: trailing-bytes: '
)

pass=0 fail=0
while IFS= read -r -d '' file; do
  findings=$("$report" --check "$file" 2>/dev/null)
  allowed='^$'
  [[ $file == */streamed/* ]] && allowed=': warning: (riff-size-placeholder|size-placeholder): '
  known=${known_faults[${file#"$work"/}]:-}
  [[ -n $known ]] && allowed="$allowed|$known"
  bad=$(grep -E ': (error|warning): ' <<<"$findings" | grep -Ev -- "$allowed")
  if [[ -n $known ]] && ! grep -q -- "$known" <<<"$findings"; then
    bad+="${bad:+$'\n'}not found: the writer's known fault '$known'"
  fi
  if [[ -n $bad ]]; then
    fail=$((fail + 1))
    echo "FAIL ${file#"$work"/}"
    echo "$bad" | sed 's/^/    /'
  else
    pass=$((pass + 1))
  fi
done < <(find "$work/$writer" -type f \( -name '*.wav' -o -name '*.wavex' -o -name '*.rf64' -o -name '*.sf2' \) -print0 | sort -z)

# One interpreter for all of the writer's files.
if ! find "$work/$writer" -type f -print0 | sort -z | xargs -0 "$report" --json 2>/dev/null |
    python3 -c '
import json, re, sys
raw = re.compile("[\u0080-\u009f\u2028\u2029]")
for number, line in enumerate(sys.stdin, 1):
    json.loads(line)
    if raw.search(line):
        sys.exit(f"JSON line {number}: a C1 control or line separator left unescaped")
'; then
  fail=$((fail + 1))
  echo "FAIL: the JSON of $writer's files"
fi

# What the walk decodes, against readers of their own.
mapfile -d '' decodable < <(find "$work/$writer" -type f \( -name '*.wav' -o -name '*.wavex' -o -name '*.rf64' -o -name '*.sf2' \) -print0 | sort -z)
if ((${#decodable[@]} > 0)) && ! python3 "$here/compare_readers.py" "$report" "${decodable[@]}"; then
  fail=$((fail + 1))
  echo "FAIL: another reader reads $writer's files otherwise"
fi

echo "$writer: $pass passed, $fail failed"
((pass + fail > 0)) || { echo "FAIL: $writer made no files"; exit 1; }
((fail == 0))
