#!/usr/bin/env bash
# Builds the chunk parser's libFuzzer target with clang and runs it for a bounded time.
set -euo pipefail
src=$1
out=$2
seconds=${KEL_FUZZ_SECONDS:-25}
mkdir -p "$out/corpus"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$src/src" "$src/tests/platform/rtmp/fuzz/ChunkReaderFuzz.cpp" \
  "$src/src/platform/rtmp/ChunkReader.cpp" "$src/src/platform/rtmp/ChunkWriter.cpp" -o "$out/chunk-reader-fuzz"
# Seeds: a full header, a delta header, an extended timestamp, a 3-byte chunk stream id.
printf '\x05\x03\x00\x00\x01\x00\x00\x04\x14\x00\x00\x00\x00abcd\x43\x00\x00\x02\x00\x00\x02\x09xy' >"$out/corpus/seed1"
printf '\x11\x06\xff\xff\xff\x00\x00\x03\x09\x01\x00\x00\x00\x01\x02\x03\x04abc\xc6\x01\x02\x03\x04' >"$out/corpus/seed2"
printf '\x02\x01\x10\x00\x00\x00\x10\x00\x00\x02\x08\x01\x00\x00\x00zz' >"$out/corpus/seed3"
cd "$out"
# Inputs that once failed run first.
if compgen -G "$src/tests/platform/rtmp/fuzz/crashes/*" >/dev/null; then
  ./chunk-reader-fuzz "$src"/tests/platform/rtmp/fuzz/crashes/*
fi
exec ./chunk-reader-fuzz -max_total_time="$seconds" -rss_limit_mb=1024 -max_len=4096 -print_final_stats=1 corpus
