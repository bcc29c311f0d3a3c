#!/usr/bin/env bash
# Generates the benchmark images: arm64 dylibs with N classes each (an
# instance variable, a property and methods apiece, plus one category per
# ten classes), linked with classic dyld info. Needs clang-16 and ld64.lld-16.
# usage: make_bench_images.sh OUTPUT-DIRECTORY [COUNT...]   (default 1000 5000 20000)
set -euo pipefail
out=$1; shift
counts=("$@")
[ ${#counts[@]} -eq 0 ] && counts=(1000 5000 20000)
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for n in "${counts[@]}"; do
  image="$out/Bench$n.dylib"
  [ -f "$image" ] && continue
  {
    echo '__attribute__((objc_root_class)) @interface BenchRoot { id isa; } + (id)new; @end'
    echo '@implementation BenchRoot + (id)new { return 0; } @end'
    echo '@protocol BenchDelegate - (void)benchDidFinish:(id)sender; @optional - (int)benchCount; @end'
    for ((i = 1; i <= n; i++)); do
      echo "@interface Bench$i : BenchRoot <BenchDelegate> { int _count$i; struct { double x, y; } _point; }"
      echo "@property (nonatomic, readonly) BenchRoot *owner; - (void)runWith:(int)a and:(id)b; + (instancetype)shared; @end"
      echo "@implementation Bench$i - (BenchRoot *)owner { return 0; } - (void)runWith:(int)a and:(id)b {}"
      echo "- (void)benchDidFinish:(id)sender {} + (instancetype)shared { return 0; } @end"
      if ((i % 10 == 0)); then
        echo "@interface Bench$i (Extra) - (void)extra$i; @end @implementation Bench$i (Extra) - (void)extra$i {} @end"
      fi
    done
  } > "$work/Bench$n.m"
  clang-16 -target arm64-apple-ios11.0 -O0 -g0 -fno-objc-arc -Wno-objc-root-class -Wno-incomplete-implementation \
    -c "$work/Bench$n.m" -o "$work/Bench$n.o"
  ld64.lld-16 -arch arm64 -platform_version ios 11.0 11.0 -no_fixup_chains -dylib \
    -install_name "/usr/lib/libBench$n.dylib" -undefined dynamic_lookup -o "$image" "$work/Bench$n.o"
done
