#!/usr/bin/env bash
# Installs what is missing, builds the release binary and converts the bundled sample drawing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release -DQX_TESTS=OFF -DQX_BENCH=OFF >/dev/null
cmake --build --preset release --target qx2023 -j "$(nproc)"
mkdir -p out
status=0
./build/release/app/qx2023 samples/sample.dxf out/sample.svg -F=SVG || status=$?
echo "qx2023 exited with status $status; output in out/"
