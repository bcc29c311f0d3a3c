#!/usr/bin/env bash
# Sanitizer builds: ThreadSanitizer over the concurrency tests, and the
# libFuzzer targets (ASan + UBSan) replaying their corpora, then fuzzing briefly.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

cmake -S "$top" -B "$top/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKUV_SANITIZE=thread -DKUV_BUILD_BENCHMARKS=OFF
cmake --build "$top/build-tsan" --parallel
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir "$top/build-tsan" --output-on-failure \
  --parallel "$(nproc)" -L concurrency

cmake -S "$top" -B "$top/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++-16 -DKUV_SANITIZE=address,undefined \
  -DKUV_BUILD_FUZZERS=ON -DKUV_BUILD_TESTS=OFF -DKUV_BUILD_BENCHMARKS=OFF
cmake --build "$top/build-fuzz" --parallel
"$top/scripts/fuzz.sh" "$top/build-fuzz" "${KUV_FUZZ_SECONDS:-20}"
