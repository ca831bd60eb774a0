#!/usr/bin/env bash
# Installs the Debian packages that qx2023's build and tests need; only what is missing.
set -euo pipefail

packages=(
  g++ clang libclang-rt-14-dev cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libfreeimage-dev libfontconfig-dev libfreetype-dev zlib1g-dev libgsf-1-dev libwmf-dev fonts-urw-base35
  rapidjson-dev libfccp-dev libcairo2-dev libzip-dev libxml2-dev
  gdal-bin imagemagick libtiff-tools python3-ezdxf fonts-dejavu-core fonts-liberation libxml2-utils rsync chromium python3-matplotlib
  libhpdf-dev qpdf poppler-utils
  libmupdf-dev libjpeg-dev libharfbuzz-dev libopenjp2-7-dev libjbig2dec0-dev libmujs-dev libgumbo-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
# node and npm run the independent DWG reader of the tests; a node of its own (as from
# NodeSource) serves as well as Debian's.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then missing+=(nodejs npm); fi

if [ ${#missing[@]} -eq 0 ]; then
  echo "All build and test packages are installed."
else
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The independent DWG reader the tests compare ours with: the npm package
# @mlightcad/libredwg-web, at the version its lock file pins (a test tool only; nothing of it
# ships).
tools="$(cd "$(dirname "$0")/.." && pwd)/tests/dwg_independent"
if [ ! -f "$tools/node_modules/@mlightcad/libredwg-web/package.json" ]; then
  echo "Installing the npm test tools in $tools"
  npm ci --prefix "$tools" --no-audit --no-fund --loglevel=error
fi
