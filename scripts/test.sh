#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test: the whole suite in an optimised
# build (core tests and the Qt tests on the offscreen platform), then every test again, the Qt ones
# included, under AddressSanitizer and UndefinedBehaviorSanitizer (the sanitizer options and the
# suppressions of leaks inside the system's Qt and font libraries are in the asan test preset); between them the install and package check
# (scripts/install_check.sh). Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)
# A compiler cache, where the machine has one, makes a rebuild of unchanged files a look-up.
if command -v ccache >/dev/null; then
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache
  # Paths relative to the checkout and no working folder in the hash, so a clone in another
  # folder finds what an earlier build of the same sources left in the cache.
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
fi

cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"
# Install tree, relocated CLI, desktop files and the Debian package, from the release build.
bash scripts/install_check.sh build/release

cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"
