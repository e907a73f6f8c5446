#!/usr/bin/env bash
# Installs what building, running and testing need, builds and runs the
# whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh -DBRK_BUILD_TOOLS=ON "$@"   # the drivers of tools/ and bench/ too
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure --parallel "${JOBS:-$(nproc)}" --timeout 900
