#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing VORTELAN needs.
# Safe to run again: it only calls apt-get when something is missing.
set -euo pipefail
packages=(build-essential cmake ninja-build qt6-base-dev libgl1-mesa-dev libpugixml-dev libgtest-dev libgmock-dev qt6-svg-dev
          libbenchmark-dev xvfb xauth imagemagick poppler-utils clang libclang-rt-14-dev
          desktop-file-utils appstream shared-mime-info dpkg-dev file ccache libcli11-dev
          python3-fluids python3-iapws xdotool)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
# Node runs the reference network solver of the differential tests. A machine may already carry a
# newer Node with its own npm; Debian's npm is installed only where no npm is found.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends nodejs npm >/dev/null
fi
# The reference network solver of the differential tests, at the version its lock file pins.
# Installed again only when the lock file is newer than what was installed from it.
reference_dir="$(cd "$(dirname "$0")/.." && pwd)/tests/solver/differential"
if [ ! -f "$reference_dir/node_modules/.package-lock.json" ] ||
   [ "$reference_dir/package-lock.json" -nt "$reference_dir/node_modules/.package-lock.json" ]; then
  echo "Installing the reference network solver (npm ci in tests/solver/differential)"
  npm ci --prefix "$reference_dir" --no-audit --no-fund --loglevel=error >/dev/null
fi
