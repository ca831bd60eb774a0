#!/bin/sh
# Times qx2023 converting the large bench plan (and the largest corpus drawings) to SVG:
# wall time, CPU time and peak resident memory. Run from the project root with a release qx2023:
#   bench/convert/convert_large_plan.sh build/<dir>/app/qx2023
# QX_BENCH_FORMAT picks the output format (default SVG; SSVG and EXT time the simple SVG and the
# extents writers).
set -eu
qx=${1:?usage: $0 path/to/qx2023}
case $qx in /*) ;; *) qx=$(pwd)/$qx ;; esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
gzip -dc ../shared/bench/large-plan.dxf.gz > "$work/large-plan.dxf"

# Each drawing is converted $runs times (QX_BENCH_RUNS, default 3); the fastest run is reported,
# since other work on the machine only ever makes a run slower.
runs=${QX_BENCH_RUNS:-3}
format=${QX_BENCH_FORMAT:-SVG}
time_one() {
  in=$1
  name=$(basename "$in")
  best=; user=?; rss=?
  i=0
  while [ $i -lt "$runs" ]; do
    i=$((i + 1))
    rm -f "$work"/*.svg "$work"/*.extents
    if [ -x /usr/bin/time ]; then
      /usr/bin/time -f '%e %U %M' -o "$work/t" "$qx" "$in" "$work/out.svg" -F="$format" -MODEL > "$work/log" 2>&1 || true
      read -r w u m < "$work/t"
    else
      start=$(date +%s.%N)
      "$qx" "$in" "$work/out.svg" -F="$format" -MODEL > "$work/log" 2>&1 || true
      w=$(echo "$(date +%s.%N) - $start" | bc); u=?; m=?
    fi
    if [ -z "$best" ] || [ "$(echo "$w < $best" | bc)" = 1 ]; then best=$w; user=$u; rss=$m; fi
  done
  size=$(stat -c %s "$in")
  out=$(cat "$work"/*.svg "$work"/*.extents 2>/dev/null | wc -c)
  printf '%-40s %10d bytes in  %10d bytes out  %6s s wall  %6s s user  %8s KiB peak RSS\n' \
    "$name" "$size" "$out" "$best" "$user" "$rss"
  rm -f "$work"/*.svg "$work"/*.extents
}

time_one "$work/large-plan.dxf"
for f in $(ls -S ../shared/corpus/dxf/*.dxf | head -3) $(ls -S ../shared/corpus/dwg/*.dwg | head -3); do
  time_one "$f"
done
