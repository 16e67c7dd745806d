#!/usr/bin/env bash
# Idle CPU of the app at rest on the home screen, headless and (with an X display) in a window:
# the share of a core used over a quiet stretch once the intro and the first screens are done.
# Usage: idle-cpu.sh APP [SECONDS]
set -euo pipefail
app=$1
span=${2:-10}
tick=$(getconf CLK_TCK)
cpu_of() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# measure LABEL ENV-ASSIGNMENTS... -- APP-ARGUMENTS...
measure() {
  local label=$1; shift
  local envs=()
  while [ "$1" != -- ]; do envs+=("$1"); shift; done
  shift
  local home; home=$(mktemp -d /tmp/kel-idle.XXXXXX)
  mkdir -m 700 "$home/run"
  env -u DBUS_SESSION_BUS_ADDRESS -u DISPLAY HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_CONFIG_HOME="$home/config" \
    XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" "${envs[@]}" "$app" "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep 8
  local a; a=$(cpu_of "$pid")
  sleep "$span"
  local b; b=$(cpu_of "$pid")
  local rss; rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$home"
  awk -v l="$label" -v a="$a" -v b="$b" -v t="$tick" -v s="$span" -v r="$rss" \
    'BEGIN { printf "idle CPU, home screen, %s: %.2f %% of a core (resident %.0f MB)\n", l, (b - a) * 100 / t / s, r / 1024 }'
}
measure headless -- --headless
if [ -n "${KEL_XVFB_DISPLAY:-}" ]; then
  measure "in a window (Xvfb)" DISPLAY="$KEL_XVFB_DISPLAY" SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software --
fi
