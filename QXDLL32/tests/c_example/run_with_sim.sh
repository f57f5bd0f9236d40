#!/bin/sh
# Runs the README's C program against the simulator linked as COM1 in a
# temporary QX_COM_DIR, and checks that the reader saw the beep frame.
# usage: run_with_sim.sh SIMULATOR PROGRAM
set -eu
sim=$1
program=$2
dir=$(mktemp -d)
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT

"$sim" --link "$dir/COM1" --trace </dev/null >"$dir/out" 2>"$dir/trace" &
pid=$!
i=0
while [ ! -e "$dir/COM1" ]; do
    i=$((i + 1))
    [ $i -le 200 ] || { echo "the simulator made no COM1 link"; cat "$dir/trace"; exit 1; }
    sleep 0.05
done

QX_COM_DIR=$dir "$program"
grep -q "02 0B 01" "$dir/trace" || { echo "the reader never saw 02 0B 01:"; cat "$dir/trace"; exit 1; }
echo "the reader saw 02 0B 01"
