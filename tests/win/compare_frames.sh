#!/bin/sh
# Renders the fixed frame set with the Linux build and, under Wine, with the
# Windows build, and compares the two byte for byte.
#
#   compare_frames.sh LINUX_RENDERER LINUX_PLUGIN WINDOWS_RENDERER WINDOWS_PLUGIN OUT_DIR
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=$5
rm -rf "$out"
mkdir -p "$out/linux" "$out/windows"
out=$(cd "$out" && pwd)

"$1" "$out/linux" "$2" >"$out/linux.log" 2>&1 || { cat "$out/linux.log"; exit 1; }
# Wine sees the whole Linux file system as drive Z:.
"$root/tools/wine-run.sh" "$3" "Z:$out/windows" "Z:$4" >"$out/windows.log" 2>&1 ||
    { cat "$out/windows.log"; exit 1; }

passed=0
failed=0
for linux in "$out"/linux/*.raw; do
    name=$(basename "$linux")
    windows=$out/windows/$name
    if [ ! -f "$windows" ]; then
        echo "FAILED $name: no Windows frame"
        failed=$((failed + 1))
    elif cmp -s "$linux" "$windows"; then
        passed=$((passed + 1))
    else
        echo "FAILED $name: $(cmp -l "$linux" "$windows" | wc -l) bytes differ"
        failed=$((failed + 1))
    fi
done
if [ "$passed" -eq 0 ] && [ "$failed" -eq 0 ]; then
    echo "FAILED: no frames rendered"
    failed=1
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
