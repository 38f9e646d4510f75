#!/usr/bin/env bash
# Sets up, builds and starts the game: in a window when a display is
# present, otherwise the headless game played by the bot.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh build -DCMAKE_BUILD_TYPE=Release
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/app/minimart "$@"
else
  exec build/app/minimart --headless "$@"
fi
