#!/usr/bin/env bash
# Installs the dependencies, builds kuv and runs it on the bundled examples.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$top/build" --parallel
"$top/scripts/examples.sh" "$top/build/cli/kuv"
