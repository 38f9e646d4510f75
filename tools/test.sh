#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite. Each variant has its own folder:
#   MINIMART_SANITIZE=1   AddressSanitizer and UndefinedBehaviorSanitizer (build-asan)
#   MINIMART_CLANG=1      clang instead of the default compiler (build-clang;
#                         ignored with MINIMART_SANITIZE=1)
#   MINIMART_WERROR=1     any compiler warning fails the build
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
options=()
if [ "${MINIMART_SANITIZE:-0}" = 1 ]; then
  build=build-asan
  options+=(-DMINIMART_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo)
elif [ "${MINIMART_CLANG:-0}" = 1 ]; then
  build=build-clang
  export CC=clang CXX=clang++
fi
if [ "${MINIMART_WERROR:-0}" = 1 ]; then
  options+=(-DMINIMART_WERROR=ON)
else
  options+=(-DMINIMART_WERROR=OFF)
fi
tools/setup.sh "$build" "${options[@]}"
cd "$build"
ctest --output-on-failure -j "$(nproc)"
