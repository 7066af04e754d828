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

stop_wine_session() {
    "$wineserver" --kill || true
    "$wineserver" --wait || true
    if [[ -n ${x_server:-} ]]; then
        kill "$x_server" 2>/dev/null || true
        wait "$x_server" 2>/dev/null || true
    fi
}

# Starts one Wine server, and an X server when there is none, for all that the calling script runs. Both end with it.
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
    export TARVIK_WINE_SESSION=1
    trap stop_wine_session EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    [[ -n ${DISPLAY:-} ]] || start_x_server

    [[ -e $WINEPREFIX/ready ]] || echo "Making the Wine prefix (once, about 20 s)..." >&2
    mkdir -p "$WINEPREFIX"
    # Wine's own services start here, so that they do not hold the output of a later program open.
    {
        "$wineserver" --kill || true
        "$wineserver" --persistent && timeout 300 "$wine" wineboot
    } >"$root/build/wineboot.log" 2>&1 </dev/null {lock}>&- || die "Wine did not start; see build/wineboot.log"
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
    wait $!
}
