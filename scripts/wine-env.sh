# Wine prefixes of the build tree (never ~/.wine) and the keepalive session.
# Source after common.sh.
#
#   build/wine/template      made once: fonts, unmanaged X11 windows (Managed=N),
#                            no crash dialog, user folders inside the prefix
#   build/wine/test-prefix   fresh copy per ./test, null display driver
#   build/wine/run-prefix    copy kept by ./run
#   build/wine/pixel-prefix  fresh copy for screenshots (X11 driver, Managed=N)

export WINEDEBUG=-all
# No Mono or Gecko installers; no menu entries or file associations in $HOME.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

QP_WINE_DIR=$QP_BUILD/wine
# The mutation lanes share one template (tests/mutants/run).
QP_WINE_TEMPLATE=${QP_WINE_TEMPLATE:-$QP_WINE_DIR/template}
# Raise it whenever the recipe below changes: older templates are then made again.
QP_WINE_TEMPLATE_VERSION=2
QP_WINE_STAMP=quillpad-template-version
QP_KEEPALIVE_EXE=$QP_BUILD/tests/support/keepalive.exe

# Wine maps a few regions at fixed addresses; with address space randomisation
# another mapping now and then lands there first and the start fails.
qp_wine() { setarch "$(uname -m)" -R wine "$@"; }

qp_wine_kill_server() {
    WINEPREFIX=$1 wineserver -k 2>/dev/null || true
    WINEPREFIX=$1 wineserver -w 2>/dev/null || true
}

# Wine links Desktop, Documents and the other user folders to $HOME; plain folders
# keep whatever the program saves there inside the prefix.
qp_wine_detach_home() {
    local link
    while IFS= read -r -d '' link; do
        rm "$link"
        mkdir "$link"
    done < <(find "$1/drive_c/users" -type l -print0)
}

qp_wine_make_template() {
    local staging=$QP_WINE_DIR/template.staging
    local log=$QP_WINE_DIR/template.log
    qp_log "creating the Wine template prefix (log: $log)"
    mkdir -p "$QP_WINE_DIR"
    qp_wine_kill_server "$staging"
    rm -rf "$staging"
    (
        unset DISPLAY WAYLAND_DISPLAY
        export WINEPREFIX=$staging
        setarch "$(uname -m)" -R wineboot -i
        qp_wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f
        # A crash prints its backtrace and ends the process instead of waiting on a dialog.
        qp_wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f
        wineserver -w
    ) </dev/null >"$log" 2>&1 || qp_die "wineboot failed, see $log"
    qp_wine_private "$staging"
    cp /usr/share/wine/fonts/* "$staging/drive_c/windows/Fonts/"
    qp_wine_detach_home "$staging"
    echo "$QP_WINE_TEMPLATE_VERSION" >"$staging/$QP_WINE_STAMP"
    qp_wine_kill_server "$QP_WINE_TEMPLATE"
    rm -rf "$QP_WINE_TEMPLATE"
    mv "$staging" "$QP_WINE_TEMPLATE"
}

# Only the user may enter a prefix: it holds Quillpad's settings and the copies of
# unsaved texts it keeps for a crash, which a Windows program under Wine cannot make
# private by itself.
qp_wine_private() { chmod 700 "$1"; }

# qp_wine_is_current PREFIX: true when PREFIX was copied from the current recipe.
qp_wine_is_current() {
    [ "$(cat "$1/$QP_WINE_STAMP" 2>/dev/null)" = "$QP_WINE_TEMPLATE_VERSION" ]
}

# qp_wine_shared_rewritten PREFIX: the files PREFIX shares through hard links that
# some prefix rewrote in place since the copy (the template counts as a copy).
qp_wine_shared_rewritten() {
    find "$1" -type f -links +1 -newer "$1/$QP_WINE_STAMP" -print
}

qp_wine_template_is_sound() {
    qp_wine_is_current "$QP_WINE_TEMPLATE" && [ -z "$(qp_wine_shared_rewritten "$QP_WINE_TEMPLATE")" ]
}

# qp_wine_check_copies PREFIX...: fails, naming the files, when a prefix rewrote a
# file it shares with the others; the next run then makes the template again.
qp_wine_check_copies() {
    local prefix rewritten
    for prefix in "$@"; do
        rewritten=$(qp_wine_shared_rewritten "$prefix")
        [ -z "$rewritten" ] && continue
        printf 'error: files shared by the prefixes were rewritten in place:\n%s\n' "$rewritten" >&2
        return 1
    done
}

# Makes the template unless a current one is there; it is renamed into place only
# when complete.
qp_wine_template() {
    qp_wine_template_is_sound && return 0
    qp_lock template
    qp_wine_template_is_sound || qp_wine_make_template
    qp_unlock template
}

# Rewritten in place, so each copy needs its own: the registry (by the
# wineserver) and the printer spool (the platform copies each printer's driver
# files there again at every start).
QP_WINE_OWN_FILES=(system.reg user.reg userdef.reg drive_c/windows/system32/spool)

# qp_wine_copy_template DIR: a copy of under 10 MB instead of 700: every other file
# is a hard link to the template's. Across file systems it is a full copy.
qp_wine_copy_template() {
    local dir=$1 file
    mkdir -p "$(dirname "$dir")"
    if ! cp -al "$QP_WINE_TEMPLATE" "$dir" 2>/dev/null; then
        rm -rf "$dir"
        cp -a "$QP_WINE_TEMPLATE" "$dir"
        return
    fi
    for file in "${QP_WINE_OWN_FILES[@]}"; do
        [ -e "$QP_WINE_TEMPLATE/$file" ] || continue
        rm -rf "${dir:?}/$file"
        cp -a "$QP_WINE_TEMPLATE/$file" "$dir/$file"
    done
}

# qp_wine_fresh_prefix DIR [null|x11] [DPI]: replaces DIR by a copy of the template;
# "null" selects the null display driver (no X at all), DPI the screen's pixels per
# inch (LogPixels; the template's is 96).
qp_wine_fresh_prefix() {
    local dir=$1 driver=${2:-x11} dpi=${3:-}
    qp_wine_template
    qp_wine_kill_server "$dir"
    rm -rf "$dir"
    qp_wine_copy_template "$dir"
    qp_wine_private "$dir"
    [ "$driver" = null ] || [ -n "$dpi" ] || return 0
    (
        unset DISPLAY WAYLAND_DISPLAY
        export WINEPREFIX=$dir
        if [ "$driver" = null ]; then
            qp_wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /t REG_SZ /d null /f
        fi
        if [ -n "$dpi" ]; then
            qp_wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f
        fi
    ) </dev/null >/dev/null 2>&1 || qp_die "cannot set up the display of $dir"
    # The driver and the DPI are read once per wineserver session.
    qp_wine_kill_server "$dir"
}

# qp_keepalive_start PREFIX...: one long-lived Wine process in each prefix, so that
# each further process starts in a warm session and ctest does not wait for Wine's
# services. They start side by side, and end with the script, side by side.
qp_keepalive_start() {
    local prefixes=("$@") pids=() ready i tries waiting
    for ((i = 0; i < ${#prefixes[@]}; i++)); do
        [ -f "$QP_KEEPALIVE_EXE" ] || qp_die "$QP_KEEPALIVE_EXE is not built"
        ready=${prefixes[i]}/keepalive.ready
        rm -f "$ready"
        WINEPREFIX=${prefixes[i]} qp_wine "$QP_KEEPALIVE_EXE" "Z:${ready//\//\\}" \
            </dev/null >"${prefixes[i]}/keepalive.log" 2>&1 &
        pids+=($!)
    done
    qp_on_exit "qp_keepalive_stop '${pids[*]}' $(printf '%q ' "${prefixes[@]}")"
    for ((tries = 0; tries < 300; tries++)); do
        waiting=()
        for ((i = 0; i < ${#prefixes[@]}; i++)); do
            [ -f "${prefixes[i]}/keepalive.ready" ] && continue
            kill -0 "${pids[i]}" 2>/dev/null ||
                qp_die "keepalive ended early, see ${prefixes[i]}/keepalive.log"
            waiting+=("${prefixes[i]}")
        done
        [ ${#waiting[@]} -eq 0 ] && return 0
        sleep 0.1
    done
    qp_die "keepalive did not start, see ${waiting[0]}/keepalive.log"
}

# qp_keepalive_stop 'PID...' PREFIX...: ends the keepalives, then the prefixes' wineservers.
qp_keepalive_stop() {
    local pids=($1) servers=() pid prefix
    shift
    kill "${pids[@]}" 2>/dev/null || true
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    for prefix in "$@"; do
        qp_wine_kill_server "$prefix" &
        servers+=($!)
    done
    for pid in "${servers[@]}"; do
        wait "$pid" || true
    done
}
