#!/bin/sh
# Times qx2023 converting the large bench plan (and the largest corpus drawings) to SVG:
# wall time and peak resident memory. Run from the project root with a release qx2023:
#   bench/convert/convert_large_plan.sh build/<dir>/app/qx2023
set -eu
qx=${1:?usage: $0 path/to/qx2023}
case $qx in /*) ;; *) qx=$(pwd)/$qx ;; esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
gzip -dc ../shared/bench/large-plan.dxf.gz > "$work/large-plan.dxf"

time_one() {
  in=$1
  name=$(basename "$in")
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f '%e %M' -o "$work/t" "$qx" "$in" "$work/out.svg" -F=SVG -MODEL > "$work/log" 2>&1 || true
    read -r wall rss < "$work/t"
  else
    start=$(date +%s.%N)
    "$qx" "$in" "$work/out.svg" -F=SVG -MODEL > "$work/log" 2>&1 || true
    wall=$(echo "$(date +%s.%N) - $start" | bc)
    rss=?
  fi
  size=$(stat -c %s "$in")
  out=$(cat "$work"/*.svg 2>/dev/null | wc -c)
  printf '%-40s %10d bytes in  %10d bytes SVG  %6s s wall  %8s KiB peak RSS\n' "$name" "$size" "$out" "$wall" "$rss"
  rm -f "$work"/*.svg
}

time_one "$work/large-plan.dxf"
for f in $(ls -S ../shared/corpus/dxf/*.dxf | head -3) $(ls -S ../shared/corpus/dwg/*.dwg | head -3); do
  time_one "$f"
done
