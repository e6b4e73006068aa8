#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test: the whole suite in an optimised
# build (core tests and the Qt tests on the offscreen platform), then the core tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer; between them the install and package check
# (scripts/install_check.sh). Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)
# A compiler cache, where the machine has one, makes a rebuild of unchanged files a look-up.
if command -v ccache >/dev/null; then
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache
fi

cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"
# Install tree, relocated CLI, desktop files and the Debian package, from the release build.
bash scripts/install_check.sh build/release

cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --preset asan -j "$jobs"
