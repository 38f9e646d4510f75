#!/usr/bin/env bash
# Runs our engine frame benchmark and the peer engine's frame workload in
# turns on one core, and prints how many times faster ours is in each round
# and over all rounds (median of the ratios).
#
#   bench/peer_ratio.sh [build-dir] [rounds]
#
# The peer is the workload in /work/shared/peer-godot-frame run by the
# headless Godot 3 server (`apt-get install godot3-server`); both sides run
# 1,000 components with a per-frame hook, 200 pending one-shot timers and 100
# routines waiting on timers (ours fire during the run, the peer's never do).
# MINIMART_BEFORE=path/to/an/older/platform_bench adds that build to each round.
set -euo pipefail
build="${1:-build}"
rounds="${2:-3}"
peer="${MINIMART_PEER:-/work/shared/peer-godot-frame}"
core="${MINIMART_BENCH_CORE:-2}"
ours="$build/bench/platform_bench"
[ -x "$ours" ] || { echo "peer_ratio: build $ours first" >&2; exit 1; }
command -v godot3-server >/dev/null || { echo "peer_ratio: godot3-server is not installed" >&2; exit 1; }

frame_us() {  # CPU microseconds per frame of one build's engine benchmark
  taskset -c "$core" "$1" --benchmark_filter='^BM_EngineFrame$' --benchmark_format=csv \
    --benchmark_min_time=1 2>/dev/null | awk -F, '/^"BM_EngineFrame"/ {print $4}'
}

ratios=()
for ((r = 1; r <= rounds; r++)); do
  if [ -n "${MINIMART_BEFORE:-}" ]; then
    before_us=$(frame_us "$MINIMART_BEFORE")
  fi
  us=$(frame_us "$ours")
  peer_us=$(taskset -c "$core" godot3-server --path "$peer" --fixed-fps 60 -- --frames=20000 \
              --components=1000 --timers=200 --routines=100 2>/dev/null |
            sed -n 's/.*us_per_frame=\([0-9.]*\).*/\1/p')
  ratio=$(awk -v a="$peer_us" -v b="$us" 'BEGIN {printf "%.1f", a / b}')
  ratios+=("$ratio")
  printf 'round %d: ours %.3f us, peer %s us, %sx' "$r" "$us" "$peer_us" "$ratio"
  if [ -n "${MINIMART_BEFORE:-}" ]; then
    awk -v a="$peer_us" -v b="$before_us" 'BEGIN {printf " (before: %.3f us, %.1fx)", b, a / b}'
  fi
  echo
done
median=$(printf '%s\n' "${ratios[@]}" | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}')
echo "median: ${median}x faster than the peer"
