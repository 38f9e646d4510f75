#!/usr/bin/env bash
# Runs BM_HeadlessGame (game seconds per CPU second) of two builds in turns on
# one core, and the player's headless game of each under perf stat, and prints
# each round with the load average of the machine at its start.
#
#   bench/headless_rounds.sh BUILD BEFORE-BUILD [rounds]
#
# MINIMART_BENCH_CORE picks the core (default 2). Both builds need
# bench/store_bench and app/minimart.
set -euo pipefail
after="${1:?usage: bench/headless_rounds.sh BUILD BEFORE-BUILD [rounds]}"
before="${2:?usage: bench/headless_rounds.sh BUILD BEFORE-BUILD [rounds]}"
rounds="${3:-3}"
core="${MINIMART_BENCH_CORE:-2}"
for b in "$after" "$before"; do
  for p in bench/store_bench app/minimart; do
    [ -x "$b/$p" ] || { echo "headless_rounds: build $b/$p first" >&2; exit 1; }
  done
done
scratch=$(mktemp -d "${TMPDIR:-/tmp}/minimart-rounds.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

bench() {  # median game seconds per CPU second, user and system ms of 3 runs
  taskset -c "$core" "$1/bench/store_bench" --benchmark_filter='^BM_HeadlessGame' \
    --benchmark_repetitions=3 2>/dev/null | awk '/_median/ {
      for (i = 1; i <= NF; ++i) if ($i ~ /=/) { split($i, kv, "="); v[kv[1]] = kv[2] }
      printf "%s game s per CPU s (user %s ms, sys %s ms)", v["game_s_per_cpu_s"],
             v["user_ms"] ? v["user_ms"] : "-", v["sys_ms"] ? v["sys_ms"] : "-" }'
}

play() {  # user and system seconds of the player's headless game, seed 5, 6 shifts
  rm -rf "$scratch/data"
  perf stat -e task-clock -o "$scratch/stat" taskset -c "$core" "$1/app/minimart" \
    --headless --seed 5 --shifts 6 --data-dir "$scratch/data" >/dev/null 2>&1
  awk '/seconds user/ {u = $1} /seconds sys/ {s = $1}
       END {printf "headless seed 5, 6 shifts: user %.3f s, sys %.3f s", u, s}' "$scratch/stat"
}

for ((r = 1; r <= rounds; r++)); do
  echo "round $r (load average $(cut -d' ' -f1-3 /proc/loadavg))"
  for b in "$before" "$after"; do
    printf '  %-24s %s; %s\n' "$b" "$(bench "$b")" "$(play "$b")"
  done
done
