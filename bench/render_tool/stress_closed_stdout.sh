#!/usr/bin/env bash
# Runs corvane-render on 200 small frames at --threads 100 with standard
# output closed, RUNS times (default 500), and counts the runs that crashed
# (killed by a signal) apart from the ones that ended normally. Not part of CI:
# at a few seconds a run it takes half an hour or more.
#   bench/render_tool/stress_closed_stdout.sh build/bin/corvane-render [RUNS]
set -uo pipefail
tool=$(realpath "$1")
runs=${2:-500}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/make_png.py" 64 48 "$work/in" 200
crashes=0 other=0
for run in $(seq 1 "$runs"); do
  rm -rf "$work/out"
  "$tool" "$work"/in/*.png --threads 100 -o "$work/out" >&- 2>"$work/err"
  status=$?
  written=$(ls "$work/out" 2>/dev/null | wc -l)
  # 1 is the closed standard output, reported; everything else was written.
  if [ "$status" -ge 128 ]; then
    crashes=$((crashes + 1))
    echo "run $run: killed by signal $((status - 128)), $written frames written"
  elif [ "$status" -ne 1 ] || [ "$written" -ne 200 ]; then
    other=$((other + 1))
    echo "run $run: exit $status, $written frames written: $(grep -v '^OpenGL\|^$' "$work/err" | head -1)"
  fi
done
echo "runs: $runs, crashed: $crashes, other failures: $other"
