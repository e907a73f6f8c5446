#!/usr/bin/env bash
# Installs what building and running need (not the tests' packages: see
# scripts/install-deps.sh), builds and starts one of the programs:
#   scripts/run.sh brennik [args...]   or   scripts/run.sh lurvex
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-brennik}
shift || true
scripts/install-deps.sh --run
# An optimised build of the programs alone, apart from the tests' build.
export BUILD_DIR=${BUILD_DIR:-build-release}
scripts/build.sh -DCMAKE_BUILD_TYPE=Release -DBRK_BUILD_TESTS=OFF
case "$program" in
  brennik) exec "$BUILD_DIR/programmer/app/ui/brennik" "$@" ;;
  lurvex)  exec "$BUILD_DIR/simulator/engine/ui/lurvex" "$@" ;;
  *) echo "usage: scripts/run.sh brennik|lurvex [args...]" >&2; exit 2 ;;
esac
