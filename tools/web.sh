#!/usr/bin/env bash
# The browser build. Everything it uses comes from Debian 12's packages: the
# compiler (emscripten), the browser for the tests (chromium), and the
# sources of SDL2, Dear ImGui and SQLite from their Debian source packages.
#
#   tools/web.sh          install what is missing, fetch the sources, build into build-web/
#   tools/web.sh serve    serve build-web/site on http://localhost:8080 (PORT=... for another)
#   tools/web.sh test     build, then run the browser tests in headless chromium
#   tools/web.sh shots    build, then write screenshots into build-web/shots/
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
. tools/apt.sh
build=${MINIMART_WEB_BUILD:-build-web}
deps="$build/deps"
# Debian's JavaScript packages (acorn, used by the compiler) live here; a
# node that is not Debian's own does not look there by itself.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

packages=(emscripten node-acorn nodejs chromium cmake ninja-build dpkg-dev tcl
  libglm-dev fonts-dejavu-core xz-utils)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "web: installing ${missing[*]}"
    apt_run web $sudo apt-get update -qq
    apt_run web $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# apt-get source needs deb-src entries; a stock image has only binary ones.
# The added file mirrors each binary entry of the system as a source entry.
ensure_deb_src() {
  apt-cache showsrc imgui 2>/dev/null | grep -q '^Package: imgui' && return
  local list=/etc/apt/sources.list.d/minimart-deb-src
  echo "web: adding deb-src entries ($list.sources / .list)"
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && [ "$f" != "$list.sources" ] || continue
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /(^|\n)Types:[^\n]*(^|[ \t])deb([ \t]|\n|$)/ && !/deb-src/ {
           sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f"
  done | $sudo tee "$list.sources" >/dev/null
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && [ "$f" != "$list.list" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f"
  done | $sudo tee "$list.list" >/dev/null
  apt_run web $sudo apt-get update -qq
  if ! apt-cache showsrc imgui 2>/dev/null | grep -q '^Package: imgui'; then
    echo "web: apt still finds no source packages; add a deb-src line for Debian's archive" >&2
    exit 1
  fi
}

# One source package unpacked into $deps/src, once.
fetch_source() {
  local pkg=$1 dir
  dir=$(find "$deps/src" -maxdepth 1 -type d -name "$2-*" 2>/dev/null | head -n 1)
  if [ -z "$dir" ]; then
    echo "web: fetching the $pkg source package" >&2
    (cd "$deps/src" && apt-get source -qq "$pkg" >/dev/null 2>&1) || {
      echo "web: apt-get source $pkg failed" >&2
      exit 1
    }
    dir=$(find "$deps/src" -maxdepth 1 -type d -name "$2-*" | head -n 1)
  fi
  realpath "$dir"
}

prepare_sources() {
  mkdir -p "$deps/src"
  imgui_src=$(fetch_source imgui imgui)
  sdl_src=$(fetch_source libsdl2 libsdl2)
  sqlite_src=$(fetch_source sqlite3 sqlite3)

  # SQLite's single-file form is generated from its source tree (tclsh).
  local amalgamation="$deps/sqlite-amalgamation"
  if [ ! -f "$amalgamation/sqlite3.c" ]; then
    echo "web: generating sqlite3.c"
    mkdir -p "$amalgamation"
    (cd "$amalgamation" && "$sqlite_src/configure" --disable-tcl >configure.log 2>&1 &&
      make sqlite3.c >make.log 2>&1) || {
      echo "web: generating sqlite3.c failed, see $amalgamation/*.log" >&2
      exit 1
    }
  fi
  sqlite_dir=$(realpath "$amalgamation")

  # SDL2 for the browser, built once into its own prefix.
  sdl_prefix=$(realpath -m "$deps/sdl2")
  if [ ! -f "$sdl_prefix/lib/libSDL2.a" ]; then
    echo "web: building SDL2 for the browser"
    emcmake cmake -S "$sdl_src" -B "$deps/sdl2-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$sdl_prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
      -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF >"$deps/sdl2-configure.log" 2>&1 || {
      echo "web: configuring SDL2 failed, see $deps/sdl2-configure.log" >&2
      exit 1
    }
    cmake --build "$deps/sdl2-build" --target install >"$deps/sdl2-build.log" 2>&1 || {
      echo "web: building SDL2 failed, see $deps/sdl2-build.log" >&2
      exit 1
    }
  fi
}

build_game() {
  install_missing
  ensure_deb_src
  prepare_sources
  emcmake cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DMINIMART_IMGUI_SOURCE="$imgui_src" -DMINIMART_SQLITE_SOURCE="$sqlite_dir" \
    -DMINIMART_SDL2_PREFIX="$sdl_prefix" >/dev/null
  cmake --build "$build"
  echo "web: built $build/site"
}

case "${1:-build}" in
  build)
    build_game
    ;;
  serve)
    [ -f "$build/site/index.html" ] || build_game
    exec node web/serve.mjs "$build/site" "${PORT:-8080}"
    ;;
  test)
    build_game
    exec node web/browser-test.mjs "$build/site" "$build/shots"
    ;;
  shots)
    build_game
    exec node web/browser-test.mjs "$build/site" "$build/shots" --shots-only
    ;;
  *)
    echo "usage: tools/web.sh [build|serve|test|shots]" >&2
    exit 2
    ;;
esac
