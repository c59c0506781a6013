#!/bin/sh
# same_rules.sh NATIVE_GAME NODE_RUNNER VOKRAMAP: the headless runner built for Node plays
# exactly as the native game. Every key script here and docs/example.keys is played on
# the shipped level, on a level whose table every score enters, on the default map (no
# data file) and on a damaged data file; trace, data file, what was moved aside, file
# modes, screenshot, exit status and messages must be identical. Exits 1 on any
# difference, after listing them all.
set -u
umask 022
native=$(readlink -f "$1") node_runner=$(readlink -f "$2") vokramap=$(readlink -f "$3")
here=$(cd "$(dirname "$0")" && pwd)
level="$here/../../res/SFeld.dat"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The shipped map with a table of low scores, so that every game's score is saved.
"$vokramap" dump "$level" "$work/level.txt" >/dev/null
{
    sed '/^highscores/,$d' "$work/level.txt"
    echo highscores
    i=1
    while [ $i -le 100 ]; do echo "$((202 - 2 * i)) \"Platz $i\""; i=$((i + 1)); done
    echo end
} >"$work/low.txt"
"$vokramap" build "$work/low.txt" "$work/low.dat" >/dev/null || exit 1
head -c 100000 "$level" >"$work/damaged.dat" || exit 1

# play DIR GAME... : one run in DIR with the data file DIR/SFeld.dat.
play() {
    dir=$1
    shift
    (cd "$dir" && "$@" --headless --mute --seed "$seed" --frames "$frames" --keys "$keys" \
        --data "$dir/SFeld.dat" --trace "$dir/trace.txt" --screenshot "$dir/shot.bmp" \
        >"$dir/out.txt" 2>"$dir/err.txt"
    echo $? >"$dir/status")
    sed -i "s#$dir#DIR#g" "$dir/out.txt" "$dir/err.txt"
}

bad=0 runs=0
# name:frames:seed; the README's example game as well as the scripts here.
for case in cycle:6000:7 menu:1200:7 random:6500:11 example:2200:7; do
    name=${case%%:*} rest=${case#*:}
    frames=${rest%%:*} seed=${rest#*:}
    keys="$here/$name.keys"
    [ "$name" = example ] && keys="$here/../../docs/example.keys"
    for data in shipped low default damaged; do
        run="$name-$data"
        for side in native node; do
            mkdir -p "$work/$side/$run"
            case $data in
            shipped) cp "$level" "$work/$side/$run/SFeld.dat" ;;
            low) cp "$work/low.dat" "$work/$side/$run/SFeld.dat" ;;
            damaged) cp "$work/damaged.dat" "$work/$side/$run/SFeld.dat" ;;
            esac
        done
        play "$work/native/$run" "$native"
        play "$work/node/$run" node "$node_runner"
        runs=$((runs + 1))
        for f in status out.txt err.txt trace.txt SFeld.dat SFeld.dat.damaged shot.bmp; do
            if [ -e "$work/native/$run/$f" ] || [ -e "$work/node/$run/$f" ]; then
                if ! cmp -s "$work/native/$run/$f" "$work/node/$run/$f"; then
                    echo "DIFFERS: $run/$f"
                    bad=1
                fi
            fi
        done
        for f in SFeld.dat SFeld.dat.damaged; do
            if [ -e "$work/native/$run/$f" ] &&
                [ "$(stat -c %a "$work/native/$run/$f")" != "$(stat -c %a "$work/node/$run/$f")" ]; then
                echo "DIFFERS: $run/$f: mode $(stat -c %a "$work/node/$run/$f"), natively $(stat -c %a "$work/native/$run/$f")"
                bad=1
            fi
        done
        if [ "$(cat "$work/native/$run/status")" != 0 ]; then
            echo "FAILED: $run: the native game exited with $(cat "$work/native/$run/status")"
            bad=1
        fi
    done
done
# The runs must have played something worth comparing: games saved into the low table.
if ! grep -q "^state .* 3$" "$work/native/cycle-low/trace.txt" ||
    cmp -s "$work/low.dat" "$work/native/cycle-low/SFeld.dat"; then
    echo "FAILED: the game cycle script no longer plays a game to its end and saves it"
    bad=1
fi
[ $bad = 0 ] && echo "same rules: native and Node runs identical ($runs runs)"
exit $bad
