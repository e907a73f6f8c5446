#!/usr/bin/env bash
# Configures and builds everything into build/ (or $BUILD_DIR).
# Extra CMake options may follow, e.g. -DBRK_SANITIZE=ON; JOBS limits the
# parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja "$@"
cmake --build "$build_dir" --parallel "${JOBS:-$(nproc)}"
