#!/usr/bin/env bash
# The libFuzzer targets (fuzz/), built with clang into build-fuzz/ (or
# $FUZZ_BUILD_DIR) with AddressSanitizer and UndefinedBehaviorSanitizer.
#
#   scripts/fuzz.sh                          replays every target's seeds once (CI)
#   scripts/fuzz.sh TARGET SECONDS [opts]    fuzzes TARGET for SECONDS seconds
#
# Targets: image_readers hexloader modelfile assembler crd basic.  A fuzzing
# run starts from fuzz/seeds/TARGET and the suites' own test data, keeps what
# it finds in build-fuzz/corpus/TARGET and writes an input that fails to
# build-fuzz/findings/TARGET/; extra options go to libFuzzer (for instance
# -runs=10000000 or -jobs=2).  A run keeps 16 MB of freed memory in
# quarantine instead of 256 MB unless ASAN_OPTIONS says otherwise: one input
# frees far less, and fresh pages for every allocation took most of the
# time.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${FUZZ_BUILD_DIR:-build-fuzz}
targets=(image_readers hexloader modelfile assembler crd basic)

# The seeds of a target: its own and the test data the suites already keep.
seed_dirs() {
  echo "fuzz/seeds/$1"
  case $1 in
    hexloader) echo simulator/tools/testdata ;;
    modelfile) echo simulator/engine/models ;;
    assembler) echo simulator/tools/testdata simulator/engine/testdata ;;
    basic) echo simulator/examples ;;
  esac
}
seed_files() {
  local pattern
  case $1 in hexloader) pattern='*.hex' ;; modelfile) pattern='*.cfg' ;; assembler) pattern='*.asm' ;; basic) pattern='*.bas' ;; *) pattern='*' ;; esac
  for d in $(seed_dirs "$1"); do
    if [ "$d" = "fuzz/seeds/$1" ]; then ls "$d"/*; else ls "$d"/$pattern; fi
  done
}

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
  -DBRK_FUZZ=ON -DBRK_BUILD_TESTS=OFF >/dev/null
cmake --build "$build_dir" --parallel "${JOBS:-$(nproc)}" --target "${targets[@]/#/fuzz_}"

if [ $# -eq 0 ]; then
  for t in "${targets[@]}"; do
    mapfile -t seeds < <(seed_files "$t")
    "$build_dir/fuzz/fuzz_$t" "${seeds[@]}" 2>"$build_dir/replay_$t.log" \
      || { cat "$build_dir/replay_$t.log"; echo "fuzz_$t failed on its seeds"; exit 1; }
    echo "fuzz_$t: ${#seeds[@]} seeds replayed"
  done
  exit 0
fi

target=$1
seconds=$2
shift 2
mkdir -p "$build_dir/corpus/$target" "$build_dir/findings/$target"
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16}
exec "$build_dir/fuzz/fuzz_$target" -max_total_time="$seconds" \
  -artifact_prefix="$build_dir/findings/$target/" "$@" "$build_dir/corpus/$target" $(seed_dirs "$target")
