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
# What a prefix holds beyond Wine's own making; a prefix made with other settings is made again.
prefix_settings="direct3d csmt off"

# A run starts one Wine session, or for the tests a pool of them. Each session has a prefix, a Wine server, an X server
# and a desktop of its own, and so its own registry, named kernel objects, serial ports, temporary folders and screen.
# Session 0 keeps its prefix and logs in build/, and is the one that scripts/wine, run and bench use; session N keeps
# them in build/pool/N.
session_folder() {
    if (($1 == 0)); then echo "$root/build"; else echo "$root/build/pool/$1"; fi
}

# Points the calling shell, and what it starts, at session N.
enter_session() {
    local folder
    folder=$(session_folder "$1")
    export WINEPREFIX=$folder/prefix
    DISPLAY=$(<"$folder/display")
    export DISPLAY
}

# Starts an X server for session N, unless the caller has one for session 0.
start_x_server() {
    local folder number pipe
    folder=$(session_folder "$1")
    if (($1 != 0)) || [[ -z ${DISPLAY:-} ]]; then
        exec {pipe}< <(exec Xvfb -displayfd 1 -screen 0 1920x1080x24 -nolisten tcp -noreset 2>"$folder/xvfb.log" \
            {lock}>&-)
        x_servers+=($!)
        read -r -t 60 -u "$pipe" number || die "the X server did not start; see ${folder#"$root"/}/xvfb.log"
        exec {pipe}<&-
        echo ":$number" >"$folder/display"
    else
        echo "$DISPLAY" >"$folder/display"
    fi
}

# The processes of this run, but for the calling script: those whose environment holds the run's mark. Wine hands the
# environment on to every program that it starts, and those programs hand it on to theirs.
session_processes() {
    grep -lzxF "TARVIK_WINE_SESSION=$TARVIK_WINE_SESSION" /proc/[0-9]*/environ 2>/dev/null |
        sed 's|^/proc/\([0-9]*\)/environ$|\1|' | grep -vx "$$" || true
}

# The Wine server of the current prefix among them.
session_server() {
    local process
    for process in $(session_processes); do
        [[ $(readlink "/proc/$process/exe") != */wineserver* ]] ||
            ! grep -qzxF "WINEPREFIX=$WINEPREFIX" "/proc/$process/environ" 2>/dev/null || echo "$process"
    done
}

# Makes the first prefix, with a server of its own that has written the registry out when it ends: the others are
# copies of what is on disk.
make_prefix() {
    echo "Making the Wine prefix (once, about 20 s)..." >&2
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    "$wineserver" --kill 2>/dev/null || true
    timeout 300 "$wine" wineboot >"$root/build/wineboot.log" 2>&1 </dev/null {lock}>&- ||
        die "Wine did not make its prefix; see build/wineboot.log"
    # Wine's Direct3D draws on a thread of its own, which a program that ends with a device still open leaves running
    # while the process goes: under load that now and then corrupts the native heap, and the program crashes after its
    # test has passed. Drawing on the caller's thread ends with it.
    "$wine" reg add 'HKCU\Software\Wine\Direct3D' /v csmt /t REG_DWORD /d 0 /f >>"$root/build/wineboot.log" 2>&1 \
        </dev/null {lock}>&- || die "Wine did not take the prefix's settings; see build/wineboot.log"
    "$wineserver" --wait
    echo "$prefix_settings" >"$WINEPREFIX/ready"
}

# Makes session N's prefix a copy of the first, unless it is one of the first as it stands. The system's DLLs, which no
# program writes, are shared; the rest, with the registry, is the session's own. A copy of an older Wine's prefix is
# made again: each session would otherwise rewrite the shared DLLs while the others load them.
copy_prefix() {
    local source=$root/build/prefix target
    target=$(session_folder "$1")/prefix
    ! cmp -s "$source/ready" "$target/ready" || ! cmp -s "$source/.update-timestamp" "$target/.update-timestamp" ||
        return 0
    rm -rf "$target"
    mkdir -p "$target/drive_c/windows"
    tar -C "$source" --exclude=./drive_c/windows/system32 --exclude=./ready -cf - . | tar -C "$target" -xf -
    cp -al "$source/drive_c/windows/system32" "$target/drive_c/windows/"
    cp "$source/ready" "$target/ready"
}

# Wine ends its desktop a second after the last program that uses it, and the next program has to start it again. An
# idle shell keeps it for the whole session.
keep_desktop() {
    [[ -p $WINEPREFIX/idle ]] || mkfifo "$WINEPREFIX/idle"
    "$wine" cmd <>"$WINEPREFIX/idle" &>/dev/null {lock}>&- &
    "$wine" explorer /desktop </dev/null &>/dev/null {lock}>&- &
    disown -a
}

# Starts session N's Wine server, Wine's own services and the desktop. Its X server runs already.
boot_session() {
    local folder
    folder=$(session_folder "$1")
    enter_session "$1"
    rm -f "$folder/wineserver.pid"
    "$wineserver" --kill 2>/dev/null || true
    "$wineserver" --persistent >"$folder/wineserver.log" 2>&1 </dev/null {lock}>&- ||
        die "the Wine server did not start; see ${folder#"$root"/}/wineserver.log"
    session_server >"$folder/wineserver.pid"
    # Wine's own services start here, so that they do not hold the output of a later program open.
    timeout 300 "$wine" wineboot >"$folder/wineboot.log" 2>&1 </dev/null {lock}>&- ||
        die "Wine did not start; see ${folder#"$root"/}/wineboot.log"
    kill -0 "$(<"$folder/wineserver.pid")" 2>/dev/null ||
        die "the Wine server ended while Wine started; see ${folder#"$root"/}/wineserver.log"
    keep_desktop
}

stop_wine_session() {
    local status=$? session folder process stopping=()
    # A second signal must not cut the cleaning up short: Ctrl-C pressed twice, or timeout, which signals the script and
    # then its whole group. The signal traps ignore the others from their first step on.
    trap '' INT TERM HUP
    trap - EXIT
    for process in ${session_command:-} "${boots[@]}"; do
        kill -TERM "$process" 2>/dev/null || true
        wait "$process" 2>/dev/null || true
    done
    for session in "${sessions[@]}"; do
        folder=$(session_folder "$session")
        # An interrupt may end a server that is still starting, and is no failure of it.
        if ((status < 128)) && [[ -s $folder/wineserver.pid ]] &&
            ! kill -0 "$(<"$folder/wineserver.pid")" 2>/dev/null; then
            echo "$(basename "$0"): the Wine server ended during the run; see ${folder#"$root"/}/wineserver.log" >&2
            ((status != 0)) || status=1
        fi
        # Each server takes most of a second to end: they end side by side.
        WINEPREFIX=$folder/prefix "$wineserver" --kill 2>/dev/null &
        stopping+=($!)
    done
    for process in "${stopping[@]}"; do
        wait "$process" || true
    done
    for session in "${sessions[@]}"; do
        WINEPREFIX=$(session_folder "$session")/prefix "$wineserver" --wait 2>/dev/null || true
    done
    # A server that has crashed leaves its programs behind, and their programs may have started a server of their own.
    local leftovers
    leftovers=$(session_processes)
    [[ -z $leftovers ]] || kill -KILL $leftovers 2>/dev/null || true
    for process in "${x_servers[@]}"; do
        kill "$process" 2>/dev/null || true
        wait "$process" 2>/dev/null || true
    done
    exit "$status"
}

# Runs of one checkout share its builds and its prefixes, so they take turns: a script that builds or starts Wine waits
# for the one before it to end. The scripts that it calls, which inherit its turn, take none.
take_turn() {
    if [[ -n ${TARVIK_TURN:-} && -e /dev/fd/$TARVIK_TURN ]]; then
        lock=$TARVIK_TURN
        return 0
    fi
    mkdir -p "$root/build"
    exec {lock}>"$root/build/wine.lock"
    flock --nonblock "$lock" || { echo "Waiting for another run in this checkout..." >&2 && flock "$lock"; }
    export TARVIK_TURN=$lock
}

# Starts session 0, with an X server when there is none, for all that the calling script runs. It ends with the script,
# as do the sessions that add_sessions starts and every process that they or the script have started, however the
# script ends. A run that will add sessions says how many it may want, so that their prefixes are copied before the
# first server holds the first prefix.
start_wine_session() {
    local wanted=${1:-1} session
    take_turn

    export WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all}
    # Wine names the prefix's files in the locale's character set: in one without UTF-8, such as the POSIX locale of a
    # bare system, no file whose name goes beyond ASCII can be made.
    [[ $(locale charmap 2>/dev/null) == UTF-8 ]] || export LC_ALL=C.UTF-8
    # Without these a new prefix asks for downloads, and a crash waits in the debugger for ever.
    export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe,winemenubuilder.exe=d"
    # Once a program has ended, the Wine server gives its process half a second to go, then kills it. A program that
    # draws leaves Mesa's shader cache thread, at the lowest priority, for the process's last step to wait on: on a
    # busy machine that takes longer, and the program is reported killed although it succeeded.
    export MESA_SHADER_CACHE_DISABLE=true
    export TARVIK_WINE_SESSION=$$.$EPOCHREALTIME
    sessions=() boots=() x_servers=()
    trap stop_wine_session EXIT
    trap "trap '' INT TERM HUP; exit 129" HUP
    trap "trap '' INT TERM HUP; exit 130" INT
    trap "trap '' INT TERM HUP; exit 143" TERM

    export WINEPREFIX=$root/build/prefix
    [[ $(cat "$WINEPREFIX/ready" 2>/dev/null) == "$prefix_settings" ]] || make_prefix
    for ((session = 1; session < wanted; session++)); do
        mkdir -p "$(session_folder "$session")"
        copy_prefix "$session"
    done
    sessions+=(0)
    start_x_server 0
    boot_session 0
}

# Starts sessions 1 to N-1 side by side, beside session 0.
add_sessions() {
    local session
    for ((session = 1; session < $1; session++)); do
        sessions+=("$session")
        start_x_server "$session"
        boot_session "$session" &
        boots+=($!)
    done
    for session in "${boots[@]}"; do
        wait "$session" || die "a Wine session did not start"
    done
    boots=()
    enter_session 0
}

# Runs a command so that a signal to the calling script ends it at once.
run_interruptibly() {
    "$@" <&0 {lock}>&- &
    session_command=$!
    wait "$session_command"
}
