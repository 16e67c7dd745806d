#!/usr/bin/env bash
# Start to first frame of the app, headless (--frames 1: start, first screen drawn, exit), beside
# an empty program linked to the same shared libraries (loaded and bound the same way), and the
# number of shared libraries loaded at start. The fastest of seven runs each.
# Usage: startup.sh APP
set -euo pipefail
app=$1
work=$(mktemp -d /tmp/kel-startup.XXXXXX)
trap 'rm -rf "$work"' EXIT
libs=()
for l in $(readelf -d "$app" | awk '/NEEDED/ { gsub(/[][]/, "", $5); print $5 }'); do libs+=("-l:$l"); done
echo 'int main(void) { return 0; }' >"$work/empty.c"
cc -O2 "$work/empty.c" -o "$work/empty" -Wl,--no-as-needed "${libs[@]}"
best() {
  local best=999999
  for _ in 1 2 3 4 5 6 7; do
    rm -rf "$work/home"; mkdir -p -m 700 "$work/home/run"
    local t0 t1
    t0=$(date +%s%N)
    env -u DISPLAY -u DBUS_SESSION_BUS_ADDRESS HOME="$work/home" XDG_RUNTIME_DIR="$work/home/run" \
      XDG_DATA_HOME="$work/home/data" XDG_CACHE_HOME="$work/home/cache" "$@" >/dev/null 2>&1 || true
    t1=$(date +%s%N)
    local ms=$(( (t1 - t0) / 1000000 ))
    [ "$ms" -lt "$best" ] && best=$ms
  done
  echo "$best"
}
app_ms=$(best "$app" --headless --frames 1)
empty_ms=$(best "$work/empty")
count=$(LD_TRACE_LOADED_OBJECTS=1 "$app" | wc -l)
echo "start-up, shared libraries loaded: $count"
echo "start-up to first frame, headless: $app_ms ms"
echo "start-up, empty program linked to the same libraries: $empty_ms ms"
awk -v a="$app_ms" -v e="$empty_ms" 'BEGIN { printf "start-up to first frame / empty program: %.2f\n", (e > 0 ? a / e : 0) }'
