#!/bin/sh
# Times qx2023 converting large raster images (a photo-like JPEG, a bilevel scan, the corpus
# images) to SVG, SVGZ and PDF: wall time, CPU time and peak resident memory. Run from the
# project root with a release qx2023:
#   bench/raster_input/raster_input.sh build/<dir>/app/qx2023
set -eu
qx=${1:?usage: $0 path/to/qx2023}
case $qx in /*) ;; *) qx=$(pwd)/$qx ;; esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
convert -size 4000x3000 plasma:fractal -seed 1 -quality 90 "$work/photo.jpg"
# A bilevel scan of an A1 sheet at 300 dpi (ImageMagick's limits refuse one this large): a
# frame and two diagonals, written as a 1-bit PNG.
python3 - "$work/scan.png" <<'PY'
import struct, sys, zlib
w, h = 9933, 7016
row_bytes = (w + 7) // 8
def row(y):
    bits = bytearray(b"\xff" * row_bytes)
    def black(x):
        bits[x // 8] &= ~(0x80 >> (x % 8)) & 0xFF
    if y < 20 or y >= h - 20:
        return b"\x00" + bytes(row_bytes)
    for x in list(range(20)) + list(range(w - 20, w)):
        black(x)
    for x in (y * w // h, w - 1 - y * w // h):
        for d in range(-2, 3):
            if 0 <= x + d < w:
                black(x + d)
    return b"\x00" + bytes(bits)
raw = b"".join(row(y) for y in range(h))
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 1, 0, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
PY
convert "$work/photo.jpg" -depth 16 "$work/photo16.tif"

# Each conversion runs $runs times (QX_BENCH_RUNS, default 3); the fastest run is reported.
. "$(dirname "$0")/../timing.sh"
runs=${QX_BENCH_RUNS:-3}
clean() { rm -f "$work"/out.*; }
time_one() {
  in=$1 format=$2 ext=$3
  best_of "$runs" clean "$qx" "$in" "$work/out.$ext" -F=$format
  out=$(cat "$work"/out.* 2>/dev/null | wc -c)
  printf '%-34s %-5s %10d bytes in  %10d bytes out  %6s s wall  %6s s user  %8s KiB peak RSS\n' \
    "$(basename "$in")" "$format" "$(stat -c %s "$in")" "$out" "$best" "$user" "$rss"
  rm -f "$work"/out.*
}

for f in "$work/photo.jpg" "$work/photo16.tif" "$work/scan.png" ../shared/corpus/images/*; do
  time_one "$f" SVG svg
  time_one "$f" SVGZ svgz
  time_one "$f" PDF pdf
done
