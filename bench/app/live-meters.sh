#!/usr/bin/env bash
# The live meters and edits-on-the-wire figures in one run, each against its goal:
#   - the editor under Xvfb connected to qx1-sim sending meters and display every 20 ms, with
#     F3, F10 and F11 open (goal < 1.5 % of one core), with no editor window open (< 1 %), and
#     with the connect question waiting (< 1 %);
#   - the same unit flooding meters and display every 1 ms with the three windows open (no
#     more than the 20 ms case);
#   - edit to wire during a drag (bench/device BM_DragToSocket): the first value at the unit
#     (median < 15 ms, 99th percentile < 25 ms), every later value (99th percentile < 105 ms),
#     values of the parameter per second (at most 11).
# Usage: bench/app/live-meters.sh [--seconds N] [build-dir]   (default 30 s windows, build/release)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=30
if [ "${1:-}" = --seconds ]; then
    seconds=$2
    shift 2
fi
build=${1:-$root/build/release}
cmake --build "$build" --target qorvex-editor qx1-sim qx_system_folder qx-xinput device_bench -j2 >&2
# The editor holds a machine-wide lock (one instance): while another editor runs here, a
# measurement cannot start; it is tried again a few times.
measure() {
    local attempt
    for attempt in 1 2 3 4 5; do
        "$root/scripts/measure-idle-cpu" --build "$build" --seconds "$seconds" --editor "$@" && return 0
        echo "(another editor may hold the lock; trying again)" >&2
        sleep 10
    done
    return 1
}
measure --keys "F3 F10 F11"
measure
measure --dialog
echo -n "flooding unit (1 ms): "
measure --keys "F3 F10 F11" --meter-ms 1
"$build/bench/device/device_bench" --benchmark_filter=BM_DragToSocket
