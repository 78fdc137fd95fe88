#!/usr/bin/env bash
# Re-measures the memory figures of test_host/render/MemoryNeeds.h: the bytes
# a pixel of one frame at each depth, and the bytes a render thread adds.
# Each figure is the growth of the peak, between two runs of corvane-render
# that differ only in frame size or in thread count, so what every run has
# (libraries, the process-wide context) drops out. Peaks are polled from
# /proc every 5 ms: address space (VmPeak) and resident set (VmHWM).
# Takes about 1.5 GB at the most; not part of CI.
#   bench/render_tool/measure_memory.sh build/bin/corvane-render
set -euo pipefail
tool=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs the tool with the given arguments; prints "<VmPeak> <VmHWM>" in bytes.
peak() {
  rm -rf "$work/out" "$work/out.png"
  "$tool" "$@" >/dev/null 2>"$work/err" &
  local pid=$! vm=0 rss=0 status line
  while kill -0 "$pid" 2>/dev/null; do
    if status=$(cat "/proc/$pid/status" 2>/dev/null); then
      line=$(awk '/^VmPeak:/ {v=$2} /^VmHWM:/ {r=$2} END {print v+0, r+0}' <<<"$status")
      [ "${line% *}" -gt 0 ] && vm=${line% *} rss=${line#* }
    fi
    sleep 0.005
  done
  wait "$pid" || { echo "corvane-render failed: $(grep -v '^OpenGL\|^$' "$work/err" | head -1)" >&2; exit 1; }
  echo $((vm * 1024)) $((rss * 1024))
}

small=1000 large=3000
python3 "$here/make_png.py" $small $small "$work/small.png"
python3 "$here/make_png.py" $large $large "$work/large.png"
pixels=$((large * large - small * small))
echo "bytes a pixel (growth from ${small}x${small} to ${large}x${large}):"
for depth in 8 16 32; do
  read -r vm1 rss1 < <(peak "$work/small.png" -o "$work/out.png" --depth $depth)
  read -r vm2 rss2 < <(peak "$work/large.png" -o "$work/out.png" --depth $depth)
  echo "  --depth $depth: address space $(((vm2 - vm1) / pixels)), resident $(((rss2 - rss1) / pixels))"
done

few=1 many=33
python3 "$here/make_png.py" 64 48 "$work/frames" 64
read -r vm1 rss1 < <(peak "$work"/frames/*.png --threads $few -o "$work/out")
read -r vm2 rss2 < <(peak "$work"/frames/*.png --threads $many -o "$work/out")
threads=$((many - few))
echo "bytes a render thread ($few to $many threads on 64x48 frames):"
echo "  address space $(((vm2 - vm1) / threads)) ($(((vm2 - vm1) / threads >> 20)) MiB)," \
     "resident $(((rss2 - rss1) / threads)) ($(((rss2 - rss1) / threads >> 20)) MiB)"
