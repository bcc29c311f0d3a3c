#!/usr/bin/env bash
# Builds kuv (if needed) and runs the whole test suite.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
if [ ! -f "$top/build/CMakeCache.txt" ]; then
  cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$top/build" --parallel
ctest --test-dir "$top/build" --output-on-failure --parallel "$(nproc)"
