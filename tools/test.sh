#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite. MINIMART_SANITIZE=1 builds
# with AddressSanitizer and UndefinedBehaviorSanitizer (in its own folder).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${MINIMART_SANITIZE:-0}" = 1 ]; then
  build=build-asan
  tools/setup.sh "$build" -DMINIMART_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
else
  build=build
  tools/setup.sh "$build"
fi
cd "$build"
ctest --output-on-failure -j "$(nproc)"
