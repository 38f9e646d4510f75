#!/usr/bin/env bash
# Runs the window benchmark (BM_WindowFrame, 1280x720 under Xvfb with the
# software renderer) of one or more builds in turns, so that each round
# meets the same machine load, and prints one line per build and scene:
# frames per second, CPU per frame on all threads and on the main thread,
# draw calls and bytes uploaded per frame.
#
#   bench/window_rounds.sh [rounds] build-dir [build-dir...]
#
# Each build runs on its own private Xvfb (started by the benchmark).
set -euo pipefail
rounds="${1:-3}"
shift || true
(($#)) || { echo "usage: bench/window_rounds.sh [rounds] build-dir [build-dir...]" >&2; exit 1; }
for build in "$@"; do
  [ -x "$build/bench/frontend_bench" ] || { echo "window_rounds: build $build/bench/frontend_bench first" >&2; exit 1; }
done

printf '%-6s %-28s %-8s %8s %10s %10s %6s %10s\n' round build scene fps cpu_ms_all cpu_ms_main draws upload_kb
for ((r = 1; r <= rounds; r++)); do
  for build in "$@"; do
    env -u DISPLAY "$build/bench/frontend_bench" --benchmark_filter='BM_WindowFrame' \
      --benchmark_min_time=2 --benchmark_format=json 2>/dev/null |
      python3 -c '
import json, sys
round_, build = sys.argv[1], sys.argv[2]
for b in json.load(sys.stdin)["benchmarks"]:
    scene = b["name"].split("/")[1]
    fps, cpu, main = b["fps"], b["cpu_ms_all_threads"], b["cpu_time"]
    draws, upload = b.get("draws", 0), b.get("upload_kb", 0)
    print(f"{round_:<6} {build[-28:]:<28} {scene:<8} {fps:8.1f} {cpu:10.2f} {main:10.2f} "
          f"{draws:6.1f} {upload:10.1f}")
' "$r" "$build"
  done
done
