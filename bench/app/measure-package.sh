#!/usr/bin/env bash
# Measures the package against its goals: the time scripts/package adds to a Release build,
# the installed editor's start (to the main window shown) against the build tree's, and the
# main window's first paint at 100, 150 and 200 %. Installs the package for the measurement
# and removes it again (needs root or sudo; refuses when it is installed already).
#   bench/app/measure-package.sh [runs]   (runs under its own Xvfb)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$root/build/release
runs=${1:-7}
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
ms() { date +%s%3N; }

"$root/scripts/build" Release >/dev/null
t0=$(ms)
deb=$("$root/scripts/package" 2>/dev/null | tail -n 1)
t1=$(ms)
echo "package on top of the Release build: $((t1 - t0)) ms"

if dpkg-query -W -f='${Status}' qorvex-editor 2>/dev/null | grep -q "install ok installed"; then
  echo "qorvex-editor is installed already; not measuring the installed start" >&2
  exit 1
fi
work=$(mktemp -d)
cleanup() {
  kill $(jobs -p) 2>/dev/null || true
  $SUDO dpkg --purge qorvex-editor >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
$SUDO dpkg -i "$deb" >/dev/null

export XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state QX1_DEVICE_DIR=$work/devices
mkdir -p "$XDG_CONFIG_HOME" "$XDG_STATE_HOME" "$QX1_DEVICE_DIR"
exec 5<> <(:)
Xvfb -displayfd 5 -screen 0 2200x1700x24 -nolisten tcp >/dev/null 2>&1 &
read -r -t 10 number <&5
export DISPLAY=:$number
shown() { xwininfo -root -tree 2>/dev/null | grep -q '"Qorvex Editor": ("Qorvex Editor"'; }

# Start to main window shown, the median of the runs (the hardware dialog follows the window).
start_time() {
  local editor=$1 times=() i t0 pid
  for ((i = 0; i < runs; i++)); do
    t0=$(ms)
    "$editor" --scale 100 >/dev/null 2>&1 &
    pid=$!
    until shown; do
      kill -0 "$pid" 2>/dev/null || { echo "the editor ended without a window (another instance running?)" >&2; return 1; }
      sleep 0.005
    done
    times+=($(($(ms) - t0)))
    kill "$pid"; wait "$pid" 2>/dev/null || true
    while shown; do sleep 0.01; done
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)] " ms (median of " NR ": " a[1] " ... " a[NR] ")"}'
}
echo "build tree start to main window: $(start_time "$build/bin/qorvex-editor")"
echo "installed start to main window:  $(start_time /usr/bin/qorvex-editor)"

"$build/bench/app/first_paint_bench" --benchmark_format=console 2>/dev/null | grep BM_
