#!/usr/bin/env bash
# Builds the libFuzzer targets in a clang build tree of their own and runs
# each for a bounded time, with inputs up to 1 MiB (past the readers' depth
# and key bounds) and a dictionary of JSON tokens (tests/fuzz/json.dict).
# Fails when a target crashes; the input that did it
# is kept under the work folder (copy it to tests/fuzz/regressions/<target>/).
#
#   scripts/fuzz.sh [--seconds S] [--jobs N] [target ...]
#
# Targets: save_store prefs template scene input_script mod sandbox_save
# remote_config image physics_numbers (all by default).
# Environment: FUZZ_BUILD_DIR (default build-fuzz), FUZZ_WORK_DIR (default
# $FUZZ_BUILD_DIR/work: the growing corpora and crash inputs), FUZZ_BUILD_TYPE
# (default RelWithDebInfo; Debug compiles faster but fuzzes far slower).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
ROOT="$PWD"

SECONDS_EACH=20
JOBS=4
TARGETS=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --seconds) SECONDS_EACH="$2"; shift 2 ;;
    --jobs) JOBS="$2"; shift 2 ;;
    -h|--help) sed -n '2,15p' "$0"; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) TARGETS+=("$1"); shift ;;
  esac
done
[[ ${#TARGETS[@]} -gt 0 ]] || TARGETS=(save_store prefs template scene input_script mod sandbox_save remote_config image
                                         physics_numbers)

BUILD="${FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
WORK="${FUZZ_WORK_DIR:-$BUILD/work}"

CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE="${FUZZ_BUILD_TYPE:-RelWithDebInfo}" \
  -DRAGBOX_FUZZ=ON -DRAGBOX_TESTS=OFF -DRAGBOX_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j "$JOBS" --target "${TARGETS[@]/#/fuzz_}"

# Scratch files of the entries (save folders, a content root) live here.
SCRATCH_BASE="${TMPDIR:-/tmp}"
[[ -d /dev/shm ]] && SCRATCH_BASE=/dev/shm
SCRATCH="$(mktemp -d "$SCRATCH_BASE/ragbox-fuzz.XXXXXX")"
trap 'rm -rf "$SCRATCH"' EXIT
export RAGBOX_FUZZ_SCRATCH="$SCRATCH" RAGBOX_CONTENT_DIR="$ROOT/content"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# Leaks are the regression test's (below): the check at a fuzzer's exit would
# count whatever libraries keep for the process (SDL's rasters among them).
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"

failed=()
for t in "${TARGETS[@]}"; do
  corpus="$WORK/$t/corpus"
  crashes="$WORK/$t/crashes"
  mkdir -p "$corpus" "$crashes"
  seeds=("$ROOT/tests/fuzz/corpus/$t")
  if [[ -f "$ROOT/tests/fuzz/corpus/$t/.seeds" ]]; then
    while read -r dir; do [[ -n "$dir" && -d "$ROOT/$dir" ]] && seeds+=("$ROOT/$dir"); done <"$ROOT/tests/fuzz/corpus/$t/.seeds"
  fi
  [[ -d "$ROOT/tests/fuzz/regressions/$t" ]] && seeds+=("$ROOT/tests/fuzz/regressions/$t")
  echo "== fuzz_$t for ${SECONDS_EACH}s"
  # Leaks are left to the regression test under the sanitizer build: checking
  # after every input costs ten times the runs here.
  if ! "$BUILD/tests/fuzz/fuzz_$t" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=4096 \
      -max_len=1048576 -dict="$ROOT/tests/fuzz/json.dict" -detect_leaks=0 -print_final_stats=1 -artifact_prefix="$crashes/" \
      "$corpus" "${seeds[@]}" >"$WORK/$t/log.txt" 2>&1; then
    failed+=("$t")
    echo "fuzz_$t: CRASH; input kept in $crashes, log in $WORK/$t/log.txt"
    grep -m1 -E "ERROR|runtime error|fuzz invariant" "$WORK/$t/log.txt" || true
  else
    grep -E "stat::number_of_executed_units|cov:" "$WORK/$t/log.txt" | tail -2 || true
  fi
done

if [[ ${#failed[@]} -gt 0 ]]; then
  echo "fuzz.sh: crashes in: ${failed[*]}"
  exit 1
fi
echo "fuzz.sh: no crash in ${TARGETS[*]}"
