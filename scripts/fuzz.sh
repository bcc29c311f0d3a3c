#!/usr/bin/env bash
# Replays every fuzz target's corpus and then fuzzes each for a few seconds.
# usage: fuzz.sh BUILD-DIR [SECONDS-PER-TARGET]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$1; seconds=${2:-20}
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
shopt -s nullglob
for target in "$build"/fuzz/*/kuv_fuzz_*; do
  name=$(basename "$target"); name=${name#kuv_fuzz_}
  corpus="$top/fuzz/$name/corpus"
  work=$(mktemp -d)
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/ 2>/dev/null || true
  echo "== fuzz $name: replay"
  "$target" -runs=0 "$work"
  echo "== fuzz $name: ${seconds}s"
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 "$work" 2>&1 | tail -n 3
  rm -rf "$work"
done
