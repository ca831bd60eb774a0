#!/usr/bin/env bash
# Installs the Debian packages that qx2023's build and tests need; only what is missing.
set -euo pipefail

packages=(
  g++ clang libclang-rt-14-dev cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libfreeimage-dev libfontconfig-dev libfreetype-dev zlib1g-dev libgsf-1-dev libwmf-dev fonts-urw-base35
  rapidjson-dev libfccp-dev libcairo2-dev qpdf poppler-utils
  imagemagick libtiff-tools python3-ezdxf fonts-dejavu-core fonts-liberation libxml2-utils rsync chromium python3-matplotlib
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "All build and test packages are installed."
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
