#!/usr/bin/env bash
# Generates the benchmark images: arm64 dylibs with N classes each (an
# instance variable, a property and methods apiece, plus one category per
# ten classes), linked with classic dyld info. Sources are split into files
# of 1,000 classes, since one huge source compiles in far more than linear
# time. Needs clang-16 and ld64.lld-16.
# usage: make_bench_images.sh OUTPUT-DIRECTORY [COUNT...]   (default 1000 5000 20000)
set -euo pipefail
out=$1; shift
counts=("$@")
[ ${#counts[@]} -eq 0 ] && counts=(1000 5000 20000)
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chunk=1000

# source FIRST LAST: the classes FIRST..LAST
source_of() {
  echo '__attribute__((objc_root_class)) @interface BenchRoot { id isa; } + (id)new; @end'
  echo '@protocol BenchDelegate - (void)benchDidFinish:(id)sender; @optional - (int)benchCount; @end'
  if [ "$1" -eq 1 ]; then echo '@implementation BenchRoot + (id)new { return 0; } @end'; fi
  for ((i = $1; i <= $2; i++)); do
    echo "@interface Bench$i : BenchRoot <BenchDelegate> { int _count$i; struct { double x, y; } _point; }"
    echo "@property (nonatomic, readonly) BenchRoot *owner; - (void)runWith:(int)a and:(id)b; + (instancetype)shared; @end"
    echo "@implementation Bench$i - (BenchRoot *)owner { return 0; } - (void)runWith:(int)a and:(id)b {}"
    echo "- (void)benchDidFinish:(id)sender {} + (instancetype)shared { return 0; } @end"
    if ((i % 10 == 0)); then
      echo "@interface Bench$i (Extra) - (void)extra$i; @end @implementation Bench$i (Extra) - (void)extra$i {} @end"
    fi
  done
}

for n in "${counts[@]}"; do
  image="$out/Bench$n.dylib"
  [ -f "$image" ] && continue
  objects=()
  for ((first = 1; first <= n; first += chunk)); do
    last=$((first + chunk - 1)); ((last > n)) && last=$n
    source_of $first $last > "$work/Bench$n-$first.m"
    objects+=("$work/Bench$n-$first.o")
  done
  printf '%s\n' "${objects[@]}" | xargs -P 4 -I{} sh -c \
    'clang-16 -target arm64-apple-ios11.0 -O0 -g0 -fno-objc-arc -Wno-objc-root-class \
       -Wno-incomplete-implementation -Wno-objc-protocol-method-implementation -c "${1%.o}.m" -o "$1"' _ {}
  ld64.lld-16 -arch arm64 -platform_version ios 11.0 11.0 -no_fixup_chains -dylib \
    -install_name "/usr/lib/libBench$n.dylib" -undefined dynamic_lookup -o "$image" "${objects[@]}"
done
