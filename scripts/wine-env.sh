# Wine prefixes of the build tree (never ~/.wine) and the keepalive session.
# Source after common.sh.
#
#   build/wine/template      made once: fonts, unmanaged X11 windows (Managed=N)
#   build/wine/test-prefix   fresh copy per ./test, null display driver
#   build/wine/run-prefix    copy kept by ./run
#   build/wine/pixel-prefix  fresh copy for screenshots (X11 driver, Managed=N)

export WINEDEBUG=-all
# No Mono or Gecko installers; no menu entries or file associations in $HOME.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

QP_WINE_DIR=$QP_BUILD/wine
QP_WINE_TEMPLATE=$QP_WINE_DIR/template
QP_KEEPALIVE_EXE=$QP_BUILD/tests/support/keepalive.exe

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
        wineboot -i
        wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f
        wineserver -w
    ) </dev/null >"$log" 2>&1 || qp_die "wineboot failed, see $log"
    cp /usr/share/wine/fonts/* "$staging/drive_c/windows/Fonts/"
    qp_wine_detach_home "$staging"
    mv "$staging" "$QP_WINE_TEMPLATE"
}

# Makes the template unless it is there; it is renamed into place only when complete.
qp_wine_template() {
    [ -f "$QP_WINE_TEMPLATE/system.reg" ] && return 0
    qp_lock template
    [ -f "$QP_WINE_TEMPLATE/system.reg" ] || qp_wine_make_template
    qp_unlock template
}

# qp_wine_fresh_prefix DIR [null]: replaces DIR by a copy of the template; "null"
# selects the null display driver (no X at all).
qp_wine_fresh_prefix() {
    local dir=$1 driver=${2:-x11}
    qp_wine_template
    qp_wine_kill_server "$dir"
    rm -rf "$dir"
    cp -a "$QP_WINE_TEMPLATE" "$dir"
    if [ "$driver" = null ]; then
        (
            unset DISPLAY WAYLAND_DISPLAY
            export WINEPREFIX=$dir
            wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /t REG_SZ /d null /f
        ) </dev/null >/dev/null 2>&1 || qp_die "cannot select the null display driver in $dir"
        # The driver choice is read once per wineserver session.
        qp_wine_kill_server "$dir"
    fi
}

# qp_keepalive_start PREFIX: one long-lived Wine process, so that each further
# process starts in a warm session and ctest does not wait for Wine's services.
qp_keepalive_start() {
    local prefix=$1
    local ready=$prefix/keepalive.ready
    [ -f "$QP_KEEPALIVE_EXE" ] || qp_die "$QP_KEEPALIVE_EXE is not built"
    rm -f "$ready"
    WINEPREFIX=$prefix wine "$QP_KEEPALIVE_EXE" "Z:${ready//\//\\}" \
        </dev/null >"$prefix/keepalive.log" 2>&1 &
    QP_KEEPALIVE_PID=$!
    qp_on_exit "qp_keepalive_stop '$prefix'"
    local tries
    for ((tries = 0; tries < 300; tries++)); do
        [ -f "$ready" ] && return 0
        kill -0 "$QP_KEEPALIVE_PID" 2>/dev/null || qp_die "keepalive ended early, see $prefix/keepalive.log"
        sleep 0.1
    done
    qp_die "keepalive did not start, see $prefix/keepalive.log"
}

qp_keepalive_stop() {
    local prefix=$1
    if [ -n "${QP_KEEPALIVE_PID:-}" ]; then
        kill "$QP_KEEPALIVE_PID" 2>/dev/null || true
        wait "$QP_KEEPALIVE_PID" 2>/dev/null || true
        QP_KEEPALIVE_PID=
    fi
    qp_wine_kill_server "$prefix"
}
