#!/usr/bin/env bash
# Installs what minimart needs on Debian 12 (only the packages that are
# missing), then configures and builds. Usage: tools/setup.sh [build-dir] [cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/apt.sh

packages=(build-essential cmake ninja-build pkg-config git patch
  libsqlite3-dev libglm-dev libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libimgui-dev libpng-dev libgl1-mesa-dri fonts-dejavu-core xvfb xauth)
case "${CXX:-}" in *clang*) packages+=(clang) ;; esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  apt_run setup $sudo apt-get update -qq
  apt_run setup $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

# The window's ImGui backends ship as example sources in libimgui-dev's
# documentation folder; images that strip /usr/share/doc lose them.
backends=/usr/share/doc/libimgui-dev/examples/backends
case " $* " in *MINIMART_WINDOW=OFF*|*MINIMART_IMGUI_BACKENDS=*) backends="" ;; esac
if [ -n "$backends" ] && { [ ! -f "$backends/imgui_impl_sdl.cpp" ] || [ ! -f "$backends/imgui_impl_opengl3.cpp" ]; }; then
  echo "setup: $backends lacks the ImGui SDL2/OpenGL3 backends (this system strips /usr/share/doc);" >&2
  echo "setup: reinstall libimgui-dev with docs kept, or configure with -DMINIMART_IMGUI_BACKENDS=DIR" >&2
  echo "setup: or -DMINIMART_WINDOW=OFF for a build without the window." >&2
  exit 1
fi

build="${1:-build}"
shift || true
cmake -S . -B "$build" -G Ninja "$@" >/dev/null
cmake --build "$build"
