#!/usr/bin/env bash
# Configures and builds into build/ (or build-sanitize/ with --sanitize, or
# build-engine/ with --engine: the engine alone, SHELFY_GUI=OFF).
# SHELFY_WERROR=ON makes compiler warnings errors (CI sets it); SHELFY_JOBS
# caps the parallel jobs (all cores by default).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build
args=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)
case "${1:-}" in
  --sanitize)
    dir=build-sanitize
    args=(-G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DSHELFY_SANITIZE=ON -DSHELFY_BENCH=OFF)
    ;;
  --engine)
    dir=build-engine
    args+=(-DSHELFY_GUI=OFF)
    ;;
esac
args+=("-DSHELFY_WERROR=${SHELFY_WERROR:-OFF}")
cmake -S . -B "$dir" "${args[@]}" >/dev/null
cmake --build "$dir" -j "${SHELFY_JOBS:-$(nproc)}"
