#!/usr/bin/env bash
# Set-up, build, then run every test. --sanitize does the same under ASan/UBSan
# (with LeakSanitizer: tests/lsan.supp names the libraries whose one-time
# allocations are not leaks); --engine builds and tests the engine alone.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh "$@"
dir=build
case "${1:-}" in
  --sanitize) dir=build-sanitize ;;
  --engine) dir=build-engine ;;
esac
# Two frames per allocation stack: the suppressions then match only what a
# library allocated itself (deeper stacks: set ASAN_OPTIONS yourself).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:malloc_context_size=2}
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$dir" --output-on-failure -j "${SHELFY_JOBS:-$(nproc)}" --timeout 600
