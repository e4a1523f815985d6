#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer and runs each for SECONDS (default 600).
# Usage: bench/fuzz/run.sh [SECONDS] [target…]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
engine="$here/../../engine"
out="${FUZZ_OUT:-$here/../../build/fuzz}"
seconds="${1:-600}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(text_dates file_names word_text request rtf_text)
mkdir -p "$out"
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I"$engine"
       $(pkg-config --cflags nlohmann_json 2>/dev/null || true))
sources=("$engine"/dating/*.cpp "$engine"/documents/word_text.cpp "$engine"/documents/text_extract.cpp
         "$engine"/protocol/message.cpp "$engine"/documents/rtf_text.cpp "$engine"/naming/title.cpp)
for t in "${targets[@]}"; do
  clang++ "${flags[@]}" "$here/fuzz_$t.cpp" "$here/fixed_locale.cpp" "${sources[@]}" -o "$out/fuzz_$t"
  mkdir -p "$out/corpus_$t"
  echo "fuzzing $t for $seconds s"
  "$out/fuzz_$t" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 "$out/corpus_$t" 2>&1 | tail -15
done
