#!/bin/sh
# Times qx2023 writing the large bench plan (and the largest corpus drawings) as PDF: wall time,
# CPU time, peak resident memory and the size of the PDF. Run from the project root with a
# release qx2023:
#   bench/pdf/pdf_large_plan.sh build/<dir>/app/qx2023
set -eu
qx=${1:?usage: $0 path/to/qx2023}
case $qx in /*) ;; *) qx=$(pwd)/$qx ;; esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
gzip -dc ../shared/bench/large-plan.dxf.gz > "$work/large-plan.dxf"

# Each drawing is converted $runs times (QX_BENCH_RUNS, default 3); the fastest run is reported.
. "$(dirname "$0")/../timing.sh"
runs=${QX_BENCH_RUNS:-3}
clean() { rm -f "$work/out.pdf"; }
time_one() {
  in=$1
  name=$(basename "$in")
  best_of "$runs" clean "$qx" "$in" "$work/out.pdf" -F=PDF -MODEL
  size=$(stat -c %s "$in")
  out=$(stat -c %s "$work/out.pdf" 2>/dev/null || echo 0)
  printf '%-40s %10d bytes in  %10d bytes PDF  %6s s wall  %6s s user  %8s KiB peak RSS\n' \
    "$name" "$size" "$out" "$best" "$user" "$rss"
}

time_one "$work/large-plan.dxf"
for f in $(ls -S ../shared/corpus/dxf/*.dxf | head -3) $(ls -S ../shared/corpus/dwg/*.dwg | head -3); do
  time_one "$f"
done
