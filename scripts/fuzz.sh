#!/usr/bin/env bash
# Builds the libFuzzer targets into build-fuzz/ and runs each for the given
# number of seconds (60 by default) on its seed corpus:
#   scripts/fuzz.sh [seconds [target...]]   (naming targets runs only those)
# New inputs grow in build-fuzz/corpus/<target>/ between runs; a crash is
# kept in build-fuzz/artifacts/<target>/ and fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
only=" ${*:2} "
scripts/setup.sh
dir=build-fuzz
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DSHELFY_FUZZ=ON -DBUILD_TESTING=OFF -DSHELFY_BENCH=OFF "-DSHELFY_WERROR=${SHELFY_WERROR:-OFF}" >/dev/null
cmake --build "$dir" -j "${SHELFY_JOBS:-$(nproc)}" --target shelfy_fuzz_targets

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
passed=0
failed=0
while IFS=$'\t' read -r -a fields; do
  [ "${#fields[@]}" -ge 4 ] && [ "${fields[0]:0:1}" != "#" ] || continue
  name=${fields[0]}
  [ "$only" = "  " ] || [[ "$only" == *" $name "* ]] || continue
  exe=${fields[1]}
  dict=${fields[2]}
  seeds=("${fields[@]:3}")
  work="$dir/corpus/$name"
  artifacts="$dir/artifacts/$name"
  mkdir -p "$work" "$artifacts"
  args=(-max_total_time="$seconds" -timeout=10 -print_final_stats=1
        -artifact_prefix="$artifacts/")
  [ "$dict" != "-" ] && args+=(-dict="$dict")
  echo "== $name: $seconds s"
  # New inputs go to the first folder, never into the seeds in the tree.
  if "$exe" "${args[@]}" "$work" "${seeds[@]}" </dev/null >"$dir/$name.log" 2>&1; then
    passed=$((passed + 1))
    grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$dir/$name.log" | tail -2 || true
  else
    failed=$((failed + 1))
    tail -60 "$dir/$name.log"
    echo "$name FAILED; the input is in $artifacts/"
  fi
done <"$dir/fuzz_targets.txt"
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
