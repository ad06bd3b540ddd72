#!/usr/bin/env bash
# Measures the firmware update from the command line with the unit's own timing (the
# simulator's defaults, qx1ctl without the short test timing) against its goals: a failure is
# reported within 2 s of the unit going away, and an update interrupted once the unit is in its
# boot loader is completed by one further run in the time of a normal update.
#   bench/device/measure-firmware-recovery.sh [build-dir]   (takes about eight minutes)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
sim=$build/tools/qx1-sim/qx1-sim
ctl=$build/tools/qx1ctl/qx1ctl
[ -x "$sim" ] && [ -x "$ctl" ] || { echo "build qx1-sim and qx1ctl first" >&2; exit 1; }

work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$work/images"
chmod 700 "$XDG_RUNTIME_DIR"
# Images of the right sizes; the simulated unit only checks that each page reads back.
head -c 142040 /dev/urandom >"$work/images/DSP.bin"
head -c 259248 /dev/urandom >"$work/images/FactoryPresets.bin"
head -c 660 /dev/urandom >"$work/images/AmplifierTable.bin"
head -c 58432 /dev/urandom >"$work/images/Controller.bin"

ms() { date +%s%3N; }
seconds() { awk -v d="$1" 'BEGIN { printf "%.1f", d / 1000 }'; }
# A control command on the unit's control socket.
unit() {
    python3 - "$work/devices/ctl.sock" "$1" <<'PY'
import socket, sys
s = socket.socket(socket.AF_UNIX)
s.connect(sys.argv[1])
s.sendall((sys.argv[2] + "\n").encode())
print(s.recv(400).decode().strip())
PY
}
start_unit() {
    rm -rf "$work/devices"
    mkdir -p "$work/devices" && chmod 700 "$work/devices"
    "$sim" --device-dir "$work/devices" --name unit --identity outdated --no-stdin \
        --control-socket "$work/devices/ctl.sock" "$@" >/dev/null 2>&1 &
    simpid=$!
    until [ -S "$work/devices/unit/PIPE01" ] && [ -S "$work/devices/ctl.sock" ]; do sleep 0.05; done
}
stop_unit() { kill "$simpid" 2>/dev/null || true; wait "$simpid" 2>/dev/null || true; }
update() { "$ctl" --device-dir "$work/devices" --yes firmware --images "$work/images" 2>&1 | tail -1; }

# 1. A normal update.
start_unit
t0=$(ms)
echo "normal update: $(update)"
echo "  took $(seconds $(($(ms) - t0))) s"
stop_unit

# 2. Cut off at DSP sector 0, page 196 (the unit comes back in its boot loader), then one
#    further run.
start_unit --unplug-after 1000 --replug-after-ms 300
t0=$(ms)
echo "interrupted update: $(update)"
echo "  ended after $(seconds $(($(ms) - t0))) s"
unit "fault clear" >/dev/null
sleep 1
t0=$(ms)
echo "further run: $(update)"
echo "  took $(seconds $(($(ms) - t0))) s; unit: $(unit status | cut -d' ' -f2,7)"
stop_unit

# 3. The unit unplugged at moments of an update: time until the run reports the failure.
for at in 14 25 60 120; do
    start_unit
    "$ctl" --device-dir "$work/devices" --yes firmware --images "$work/images" >"$work/out" 2>&1 &
    run=$!
    sleep "$at"
    t0=$(ms)
    unit unplug >/dev/null
    wait "$run" || true
    echo "unplugged after $at s: failure reported after $(seconds $(($(ms) - t0))) s: $(tail -1 "$work/out")"
    stop_unit
done
