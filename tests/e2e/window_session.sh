#!/bin/sh
# window_session.sh VOKRA PLAN DIR [EXTRA OPTIONS...]: plays PLAN in a real window of the
# game on $DISPLAY with xdotool, recording it. DIR must hold SFeld.dat; afterwards it
# also holds session.vrec (the recording), live.trace (the trace written while playing),
# stderr.txt and status. The plan is one step a line:
#   key KEY [SECONDS]   hold KEY (an xdotool key name: a, shift, Return, Right, F10, ...)
#                       down for SECONDS (default 0.08: shorter taps can fall between
#                       two frames' reads)
#   chord MOD KEY       hold MOD, tap KEY, let MOD go (Shift and a letter)
#   wait SECONDS
#   away SECONDS        give the focus to the root window, wait, and give it back
#   loop                the key steps that follow, up to "untilover", are a pattern
#   untilover           play the pattern again and again until the game is over (the
#                       trace shows one more game over; at most 90 seconds)
#   end                 the plan has ended the game itself (the menu's quit)
# Without a window manager the game's window gets the focus from xdotool. With
# SESSION_UNRECORDED=1 the session is not recorded: the game then reads the clock afresh
# each time it asks within a frame, as a player's game does.
set -eu
vokra=$1 plan=$2 dir=$3
shift 3
cd "$dir"
record="--record $dir/session.vrec"
[ "${SESSION_UNRECORDED:-0}" = 1 ] && record=""
# shellcheck disable=SC2086
"$vokra" --windowed --mute --data "$dir/SFeld.dat" $record \
    --trace "$dir/live.trace" "$@" >"$dir/stdout.txt" 2>"$dir/stderr.txt" &
pid=$!
wid=$(xdotool search --sync --name '^Vokra$' | head -n 1)
xdotool windowfocus --sync "$wid"
root=$(xwininfo -root | awk '/Window id/ { print $4 }')
sleep 0.5
ended=no
looping=no
pattern=""
overs() { grep -c '^state [0-9]* 3$' "$dir/live.trace" 2>/dev/null || true; }
hold() { xdotool keydown "$1"; sleep "${2:-0.08}"; xdotool keyup "$1"; }
while read -r step a b; do
    if [ $looping = yes ] && [ "$step" = key ]; then
        pattern="$pattern $a:${b:-0.08}"
        continue
    fi
    case $step in
    loop) looping=yes; pattern=""; before=$(overs) ;;
    untilover)
        looping=no
        start=$(date +%s)
        while [ "$(overs)" -le "$before" ] && [ $(($(date +%s) - start)) -lt 90 ]; do
            for p in $pattern; do
                hold "${p%%:*}" "${p#*:}"
                [ "$(overs)" -gt "$before" ] && break
            done
        done ;;
    key) hold "$a" "$b" ;;
    chord) xdotool keydown "$a"; sleep 0.05; xdotool keydown "$b"; sleep 0.08
        xdotool keyup "$b"; sleep 0.05; xdotool keyup "$a" ;;
    wait) sleep "$a" ;;
    away) xdotool windowfocus "$root"; sleep "$a"; xdotool windowfocus --sync "$wid" ;;
    end) ended=yes ;;
    ''|'#'*) ;;
    *) echo "window_session.sh: unknown step '$step'" >&2; kill "$pid"; exit 2 ;;
    esac
    sleep 0.03
done <"$plan"
if [ $ended = no ]; then
    xdotool keydown Escape; sleep 0.08; xdotool keyup Escape
fi
# A game that does not end within half a minute is stuck: the session failed.
for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill "$pid" 2>/dev/null && echo "window_session.sh: the game did not end" >&2
status=0
wait "$pid" || status=$?
echo $status >"$dir/status"
