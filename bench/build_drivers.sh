# Sourced by the benchmark scripts: bench_build DIR TARGET... builds the
# driver targets in the build folder DIR, switching the drivers on there
# (-DBRK_BUILD_TOOLS=ON).  A folder that does not exist yet becomes a Release
# build of the programs and drivers without the tests.
bench_build() {
  local dir=$1 root
  shift
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  if [[ -f $dir/CMakeCache.txt ]]; then
    cmake -S "$root" -B "$dir" -DBRK_BUILD_TOOLS=ON >/dev/null
  else
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRK_BUILD_TESTS=OFF -DBRK_BUILD_TOOLS=ON >/dev/null
  fi
  cmake --build "$dir" --parallel "${JOBS:-$(nproc)}" --target "$@" >/dev/null
}
