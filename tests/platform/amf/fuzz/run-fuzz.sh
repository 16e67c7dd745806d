#!/usr/bin/env bash
# Builds the AMF decoder fuzz targets with clang and libFuzzer into BUILD/fuzz/amf and runs each
# for a bounded time, seeded by seeds/ and the fixtures of past crashes. Exits 77 (skipped) when
# clang or its fuzzer runtime is missing.
# Usage: run-fuzz.sh SOURCE_DIR BUILD_DIR [SECONDS]
set -euo pipefail
src=$1
build=$2
seconds=${3:-25}
here="$src/tests/platform/amf/fuzz"
out="$build/fuzz/amf"
mkdir -p "$out"

cxx=$(command -v clang++ || true)
if [ -z "$cxx" ]; then
  echo "clang++ is missing: fuzz targets skipped"
  exit 77
fi
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -fno-omit-frame-pointer -I "$src/src" -I "$src/tests")
sources=("$src"/src/platform/amf/*.cpp "$src/src/platform/value/Value.cpp")

status=0
pids=()
for target in Amf0Fuzz Amf3Fuzz; do
  (
    if ! "$cxx" "${flags[@]}" "$here/$target.cpp" "${sources[@]}" -o "$out/$target" 2>"$out/$target.build.log"; then
      if grep -q "fuzzer" "$out/$target.build.log" && grep -qi "cannot find\|no such file" "$out/$target.build.log"; then
        echo "$target: the libFuzzer runtime is missing: skipped"
        exit 77
      fi
      cat "$out/$target.build.log"
      exit 1
    fi
    corpus="$out/$target.corpus"
    mkdir -p "$corpus" "$out/$target.artifacts"
    kind=$(echo "$target" | tr 'A-Z' 'a-z' | sed 's/fuzz$//')
    # The fixtures first, once each; then the bounded run.
    if [ -d "$here/fixtures/$kind" ] && [ -n "$(ls -A "$here/fixtures/$kind")" ]; then
      "$out/$target" -runs=0 "$here/fixtures/$kind" >"$out/$target.fixtures.log" 2>&1 || {
        cat "$out/$target.fixtures.log"; exit 1; }
    fi
    if ! "$out/$target" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$out/$target.artifacts/" -print_final_stats=1 \
        "$corpus" "$here/seeds/$kind" >"$out/$target.log" 2>&1; then
      tail -n 60 "$out/$target.log"
      echo "$target found a failing input in $out/$target.artifacts/:"
      ls "$out/$target.artifacts/"
      echo "keep it as a fixture under tests/platform/amf/fuzz/fixtures/$kind/ once fixed"
      exit 1
    fi
    grep -E "^stat::number_of_executed_units|^Done" "$out/$target.log" | sed "s/^/$target: /"
  ) &
  pids+=($!)
done
for p in "${pids[@]}"; do
  rc=0
  wait "$p" || rc=$?
  if [ "$rc" -eq 77 ]; then
    [ "$status" -eq 0 ] && status=77
  elif [ "$rc" -ne 0 ]; then
    status=1
  fi
done
exit $status
