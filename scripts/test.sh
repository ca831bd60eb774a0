#!/usr/bin/env bash
# Installs what is missing, builds the sanitizer build, runs every test on it, then runs each
# fuzz target for a short while on its seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
ctest --preset asan -j "$jobs"

# The fuzz build needs about 1.5 GB. Where the disk is short of that, the sanitizer build's
# object files go first (its test programs stay, so the tests can still be run again).
free_kb=$(df --output=avail -k build | tail -n 1)
if [ "$free_kb" -lt 3000000 ]; then
  echo "Only $((free_kb / 1024)) MB free: removing the sanitizer build's object files before the fuzz build"
  find build/asan -name '*.o' -delete
fi
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
fuzz_seconds=${QX_FUZZ_SECONDS:-15}
# A fixed seed keeps the short CI runs repeatable; set QX_FUZZ_SEED=0 for a random one.
fuzz_seed=${QX_FUZZ_SEED:-1}
failed=0
while IFS=$'\t' read -r name seeds; do
  [ -n "$name" ] || continue
  exe="build/fuzz/fuzz/$name"
  work=$(mktemp -d)
  [ -d "$seeds" ] && cp -r "$seeds"/. "$work"/ 2>/dev/null || true
  # A dictionary beside the seeds (<seeds>.dict) gives the fuzzer tokens it would seldom make.
  dict=()
  [ -f "$seeds.dict" ] && dict=(-dict="$seeds.dict")
  # The kept findings first, through this build's sanitizers (clang's checks differ from gcc's).
  regressions="$PWD/tests/fuzz_regressions/$name"
  if [ -d "$regressions" ] && ! "$exe" -runs=0 -timeout=10 -rss_limit_mb=2048 "$regressions" \
       >"build/fuzz/$name.regressions.log" 2>&1; then
    echo "FUZZ REGRESSION in $name:"; tail -n 40 "build/fuzz/$name.regressions.log"; failed=1
  fi
  echo "Fuzzing $name for ${fuzz_seconds}s"
  # Absolute paths: some targets work in a temporary folder of their own.
  if ! "$exe" -max_total_time="$fuzz_seconds" -seed="$fuzz_seed" -timeout=10 -rss_limit_mb=2048 "${dict[@]}" \
       -artifact_prefix="$PWD/build/fuzz/$name-" "$work" >"build/fuzz/$name.log" 2>&1; then
    echo "FUZZ FAILURE in $name:"; tail -n 40 "build/fuzz/$name.log"; failed=1
  fi
  rm -rf "$work"
done < build/fuzz/fuzzers.txt
if [ $failed -ne 0 ]; then exit 1; fi
echo "All fuzz targets ran clean."
