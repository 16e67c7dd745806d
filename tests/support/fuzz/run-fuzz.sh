#!/usr/bin/env bash
# Builds one libFuzzer target with clang into BUILD/fuzz/NAME and runs it for a bounded time,
# after the inputs that once failed (fixtures/NAME beside the target) have run once each; the
# target's seeds/NAME start the corpus. Exits 77 (skipped) when clang or its fuzzer runtime is
# missing. KEL_FUZZ_SECONDS overrides the time.
# Usage: run-fuzz.sh SOURCE_DIR BUILD_DIR NAME SECONDS MAX_LEN TARGET.cpp [SOURCE.cpp...] [-- LINK_FLAG...]
set -euo pipefail
src=$1
build=$2
name=$3
seconds=${KEL_FUZZ_SECONDS:-$4}
max_len=$5
target=$6
shift 6
sources=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  sources+=("$1")
  shift
done
[ $# -gt 0 ] && shift
links=("$@")
here=$(dirname "$target")
out="$build/fuzz/$name"
mkdir -p "$out/corpus" "$out/artifacts"

cxx=$(command -v clang++ || true)
if [ -z "$cxx" ]; then
  echo "clang++ is missing: $name skipped"
  exit 77
fi
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -fno-omit-frame-pointer -I "$src/src" -I "$src/tests")
if ! "$cxx" "${flags[@]}" "$target" "${sources[@]}" "${links[@]}" -o "$out/$name" 2>"$out/build.log"; then
  if grep -q "fuzzer" "$out/build.log" && grep -qi "cannot find\|no such file" "$out/build.log"; then
    echo "$name: the libFuzzer runtime is missing: skipped"
    exit 77
  fi
  cat "$out/build.log"
  exit 1
fi
if [ -d "$here/fixtures/$name" ] && [ -n "$(ls -A "$here/fixtures/$name")" ]; then
  "$out/$name" -runs=0 "$here/fixtures/$name" >"$out/fixtures.log" 2>&1 || {
    cat "$out/fixtures.log"; exit 1; }
fi
seeds=()
[ -d "$here/seeds/$name" ] && seeds=("$here/seeds/$name")
if ! "$out/$name" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$out/artifacts/" -print_final_stats=1 "$out/corpus" "${seeds[@]}" >"$out/run.log" 2>&1; then
  tail -n 60 "$out/run.log"
  echo "$name found a failing input in $out/artifacts/:"
  ls "$out/artifacts/"
  echo "keep it under $here/fixtures/$name/ once fixed"
  exit 1
fi
grep -E "^stat::number_of_executed_units|^Done" "$out/run.log" | sed "s/^/$name: /"
