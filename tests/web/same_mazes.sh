#!/bin/sh
# same_mazes.sh NATIVE_VOKRAMAP NODE_VOKRAMAP: the level generator that makes the world
# board's daily and weekly mazes gives the same bytes natively and in the browser build
# (Node). The board uses the native code; its CRC-32s are pinned in board/tests.
set -u
native=$(readlink -f "$1") node_tool=$(readlink -f "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for seed in 1 1814 4000000000; do
    "$native" generate "$work/n.txt" --seed "$seed" >/dev/null &&
        "$native" build "$work/n.txt" "$work/n.dat" >/dev/null || { echo "native $seed failed"; status=1; }
    node "$node_tool" generate "$work/w.txt" --seed "$seed" >/dev/null &&
        node "$node_tool" build "$work/w.txt" "$work/w.dat" >/dev/null || { echo "node $seed failed"; status=1; }
    if cmp -s "$work/n.txt" "$work/w.txt" && cmp -s "$work/n.dat" "$work/w.dat"; then
        echo "maze of seed $seed: the same bytes natively and in Node"
    else
        echo "maze of seed $seed differs between the native and the Node build"
        status=1
    fi
done
exit $status
