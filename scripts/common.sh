# What the scripts share. Source it; it runs nothing.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

die() {
    echo "$(basename "$0"): $*" >&2
    exit 1
}

# Debian's own launcher complains about the 32-bit half, which nothing here needs.
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

start_x_server() {
    local number
    exec {pipe}< <(exec Xvfb -displayfd 1 -screen 0 1920x1080x24 -nolisten tcp -noreset 2>"$root/build/xvfb.log" {lock}>&-)
    x_server=$!
    read -r -t 60 -u "$pipe" number || die "the X server did not start; see build/xvfb.log"
    exec {pipe}<&-
    export DISPLAY=:$number
}

# The processes of this session, but for the calling script: those whose environment holds the session's mark. Wine
# hands the environment on to every program that it starts, and those programs hand it on to theirs.
session_processes() {
    grep -lzxF "TARVIK_WINE_SESSION=$TARVIK_WINE_SESSION" /proc/[0-9]*/environ 2>/dev/null |
        sed 's|^/proc/\([0-9]*\)/environ$|\1|' | grep -vx "$$" || true
}

# The Wine server among them.
session_server() {
    local process
    for process in $(session_processes); do
        [[ $(readlink "/proc/$process/exe") != */wineserver* ]] || echo "$process"
    done
}

stop_wine_session() {
    local status=$?
    trap - EXIT INT TERM HUP
    if [[ -n ${session_command:-} ]]; then
        kill -TERM "$session_command" 2>/dev/null || true
        wait "$session_command" 2>/dev/null || true
    fi
    if [[ -n ${wine_server:-} ]] && ! kill -0 "$wine_server" 2>/dev/null; then
        echo "$(basename "$0"): the Wine server ended during the run; see build/wineserver.log" >&2
        ((status != 0)) || status=1
    fi
    "$wineserver" --kill || true
    "$wineserver" --wait || true
    # A server that has crashed leaves its programs behind, and their programs may have started a server of their own.
    local leftovers
    leftovers=$(session_processes)
    [[ -z $leftovers ]] || kill -KILL $leftovers 2>/dev/null || true
    if [[ -n ${x_server:-} ]]; then
        kill "$x_server" 2>/dev/null || true
        wait "$x_server" 2>/dev/null || true
    fi
    exit "$status"
}

# Starts one Wine server, and an X server when there is none, for all that the calling script runs. Both end with it,
# and so does every process that they or the script have started, however the script ends.
start_wine_session() {
    mkdir -p "$root/build"
    # Runs of one checkout share the prefix and its registry, so they take turns.
    exec {lock}>"$root/build/wine.lock"
    flock --nonblock "$lock" || { echo "Waiting for another run in this checkout..." >&2 && flock "$lock"; }

    export WINEPREFIX=$root/build/prefix WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all}
    # Without these a new prefix asks for downloads, and a crash waits in the debugger for ever.
    export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe,winemenubuilder.exe=d"
    # Once a program has ended, the Wine server gives its process half a second to go, then kills it. A program that
    # draws leaves Mesa's shader cache thread, at the lowest priority, for the process's last step to wait on: on a
    # busy machine that takes longer, and the program is reported killed although it succeeded.
    export MESA_SHADER_CACHE_DISABLE=true
    export TARVIK_WINE_SESSION=$$.$EPOCHREALTIME
    trap stop_wine_session EXIT
    trap 'exit 129' HUP
    trap 'exit 130' INT
    trap 'exit 143' TERM
    [[ -n ${DISPLAY:-} ]] || start_x_server

    [[ -e $WINEPREFIX/ready ]] || echo "Making the Wine prefix (once, about 20 s)..." >&2
    mkdir -p "$WINEPREFIX"
    "$wineserver" --kill || true
    "$wineserver" --persistent >"$root/build/wineserver.log" 2>&1 </dev/null {lock}>&- ||
        die "the Wine server did not start; see build/wineserver.log"
    wine_server=$(session_server)
    # Wine's own services start here, so that they do not hold the output of a later program open.
    timeout 300 "$wine" wineboot >"$root/build/wineboot.log" 2>&1 </dev/null {lock}>&- ||
        die "Wine did not start; see build/wineboot.log"
    kill -0 "$wine_server" 2>/dev/null || die "the Wine server ended while Wine started; see build/wineserver.log"
    touch "$WINEPREFIX/ready"
}

# Wine ends its desktop a second after the last program that uses it, and the next program has to start it again. An
# idle shell keeps it for the whole session.
keep_desktop() {
    [[ -p $WINEPREFIX/idle ]] || mkfifo "$WINEPREFIX/idle"
    "$wine" cmd <>"$WINEPREFIX/idle" &>/dev/null {lock}>&- &
    "$wine" explorer /desktop </dev/null &>/dev/null {lock}>&- &
    disown -a
}

# Runs a command so that a signal to the calling script ends it at once.
run_interruptibly() {
    "$@" <&0 {lock}>&- &
    session_command=$!
    wait "$session_command"
}
