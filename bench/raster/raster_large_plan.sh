#!/bin/sh
# Times qx2023 drawing the large bench plan in model space as a PNG at 300 DPI (and at 100 DPI,
# and on its default page): wall time, CPU time, peak resident memory and the picture's size.
# At 300 DPI the 10 m plan asks for 3 000 000 pixels a side, so the bitmap is the largest the
# job allows (30 000 pixels a side). Run from the project root with a release qx2023:
#   bench/raster/raster_large_plan.sh build/<dir>/app/qx2023
set -eu
qx=${1:?usage: $0 path/to/qx2023}
case $qx in /*) ;; *) qx=$(pwd)/$qx ;; esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
gzip -dc ../shared/bench/large-plan.dxf.gz > "$work/large-plan.dxf"

. "$(dirname "$0")/../timing.sh"
clean() { rm -f "$work/out.png"; }
one() {
  label=$1; shift
  best_of 1 clean "$qx" "$work/large-plan.dxf" "$work/out.png" -F=PNG -MODEL "$@"
  size=$(file -b "$work/out.png" 2>/dev/null | grep -o '[0-9]* x [0-9]*' | tr -d ' ' || true)
  [ -n "$size" ] || size=none
  bytes=$(stat -c %s "$work/out.png" 2>/dev/null || echo 0)
  printf '%-22s %14s pixels %12d bytes PNG  %7s s wall  %7s s user  %9s KiB peak RSS\n' \
    "$label" "$size" "$bytes" "$best" "$user" "$rss"
}

one "default page" 
one "100 DPI" -DPI=100
one "300 DPI" -DPI=300
