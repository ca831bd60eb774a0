#!/bin/sh
# Times qx2023 converting the large bench plan, the dynamic-block DWG and the largest corpus
# drawings to SVG, then the whole corpus (every DWG and DXF) as one batch: wall time, user time
# and peak resident memory. Run from the project root with a release qx2023:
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
time_one ../shared/corpus/dwg/libredwg_2018_Dynblocks.dwg
for f in $(ls -S ../shared/corpus/dxf/*.dxf | head -3) $(ls -S ../shared/corpus/dwg/*.dwg | grep -v Dynblocks | head -3); do
  time_one "$f"
done

# The corpus as a batch, one conversion after the other as users run it; the peak is that of
# the largest single conversion (each is measured on its own, as a shell does not pass its
# children's peak on).
mkdir -p "$work/batch"
find "$(cd ../shared/corpus && pwd)" -type f \( -iname '*.dwg' -o -iname '*.dxf' \) | sort > "$work/batch.list"
count=$(wc -l < "$work/batch.list")
cat > "$work/batch.sh" <<EOF2
while read -r f; do
  rm -f "$work"/batch/*
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f '%M' -a -o "$work/peaks" "$qx" "\$f" "$work/batch/out.svg" -F="$format" -MODEL > /dev/null 2>&1 || true
  else
    "$qx" "\$f" "$work/batch/out.svg" -F="$format" -MODEL > /dev/null 2>&1 || true
  fi
done < "$work/batch.list"
EOF2
best=; user=?; rss=?
i=0
while [ $i -lt "$runs" ]; do
  i=$((i + 1))
  if [ -x /usr/bin/time ]; then
    rm -f "$work/peaks"
    (cd "$work/batch" && /usr/bin/time -f '%e %U' -o "$work/t" sh "$work/batch.sh")
    read -r w u < "$work/t"
    m=$(sort -n "$work/peaks" | tail -1)
  else
    start=$(date +%s.%N)
    (cd "$work/batch" && sh "$work/batch.sh")
    w=$(echo "$(date +%s.%N) - $start" | bc); u=?; m=?
  fi
  if [ -z "$best" ] || [ "$(echo "$w < $best" | bc)" = 1 ]; then best=$w; user=$u; rss=$m; fi
done
printf '%-40s %10d drawings                                %6s s wall  %6s s user  %8s KiB peak RSS\n' \
  "corpus batch" "$count" "$best" "$user" "$rss"
