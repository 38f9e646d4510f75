#!/usr/bin/env bash
# Kills the game (played by the bot) with SIGKILL at random moments, ROUNDS
# times (default 500) on one data folder, and checks after every kill that the
# progress file opens and holds every write the game had been told was done.
# About one round in six kills a `prefs restore` of a start backup instead,
# and one in six a `prefs backup`: after each, the folder must still hold a
# good progress file (a stopped restore is finished as the next start would),
# every start backup must be good, and a copy is whole or absent.
#   tools/crash-campaign.sh [ROUNDS] [SEED]
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build/build.ninja ] || tools/setup.sh build
cmake --build build --target crash_campaign
dir=$(mktemp -d "${TMPDIR:-/tmp}/minimart-crash.XXXXXX")
trap 'rm -rf "$dir"' EXIT
build/tools/crash/crash_campaign --rounds "${1:-500}" --seed "${2:-1}" --dir "$dir/data"
