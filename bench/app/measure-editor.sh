#!/usr/bin/env bash
# Measures the editor against its goals: time from start to the main window shown, resident
# memory, and CPU while idle and connected to the simulated unit.
#   bench/app/measure-editor.sh [build-dir]   (runs under its own Xvfb)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
editor=$build/bin/qorvex-editor
sim=$build/tools/qx1-sim/qx1-sim
input=$build/bench/app/qx-xinput
[ -x "$editor" ] && [ -x "$sim" ] && [ -x "$input" ] || { echo "build qorvex-editor, qx1-sim and qx-xinput first" >&2; exit 1; }

work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config QX1_DEVICE_DIR=$work/devices
mkdir -p "$QX1_DEVICE_DIR" && chmod 700 "$QX1_DEVICE_DIR"

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
export DISPLAY=$display
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done

ms() { date +%s%3N; }
window_shown() { xwininfo -root -tree 2>/dev/null | grep -q '"Qorvex Editor'; }

# 1. Start to main window, without a unit (the hardware dialog comes after the window).
t0=$(ms)
"$editor" >/dev/null 2>&1 &
pid=$!
until window_shown; do sleep 0.005; done
t1=$(ms)
echo "start to main window shown (no unit): $((t1 - t0)) ms"
kill "$pid"; wait "$pid" 2>/dev/null || true

# 2. With the simulated unit: start time, then memory and idle CPU once connected.
"$sim" --device-dir "$QX1_DEVICE_DIR" --no-stdin >/dev/null 2>&1 &
until [ -n "$(ls -A "$QX1_DEVICE_DIR")" ]; do sleep 0.01; done
t0=$(ms)
"$editor" >/dev/null 2>&1 &
pid=$!
until window_shown; do sleep 0.005; done
t1=$(ms)
echo "start to main window shown (unit attached): $((t1 - t0)) ms"
# Answer the connect question ("Unit to editor") and let the first synchronisation finish.
# (The question is a child of the main window; with no window manager the pointer decides
# where keys go.)
sleep 5
"$input" click 600 600
"$input" key Return
sleep 10
hz=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
c0=$(cpu); s0=$(ms)
sleep 20
c1=$(cpu); s1=$(ms)
rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")
echo "resident memory: $((rss / 1024)) MB"
awk -v c="$((c1 - c0))" -v hz="$hz" -v t="$((s1 - s0))" \
  'BEGIN { printf "CPU idle and connected: %.2f %% of one core\n", 100 * (c / hz) / (t / 1000) }'
kill "$pid"; wait "$pid" 2>/dev/null || true
