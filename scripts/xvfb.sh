# A private Xvfb for screenshots and pixel tests. Source after common.sh.
#
#   qp_xvfb_start      starts Xvfb on a free display, exports DISPLAY and QP_XVFB_PID,
#                      and stops it when the script exits
#   qp_xvfb_stop       stops it now
#   qp_display_works   true when $DISPLAY names a reachable X server

QP_XVFB_SCREEN=${QP_XVFB_SCREEN:-1280x1024x24}

qp_display_works() {
    [ -n "${DISPLAY:-}" ] && xdotool getdisplaygeometry >/dev/null 2>&1
}

qp_xvfb_try() {
    local n=$1 tries
    if [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; then
        return 1
    fi
    Xvfb ":$n" -screen 0 "$QP_XVFB_SCREEN" -nolisten tcp </dev/null >/dev/null 2>&1 &
    QP_XVFB_PID=$!
    for ((tries = 0; tries < 100; tries++)); do
        if ! kill -0 "$QP_XVFB_PID" 2>/dev/null; then
            wait "$QP_XVFB_PID" 2>/dev/null || true
            QP_XVFB_PID=
            return 1
        fi
        if DISPLAY=":$n" xdotool getdisplaygeometry >/dev/null 2>&1; then
            export DISPLAY=":$n"
            return 0
        fi
        sleep 0.05
    done
    qp_xvfb_stop
    return 1
}

qp_xvfb_start() {
    local n
    for ((n = 90 + RANDOM % 100; n < 400; n++)); do
        if qp_xvfb_try "$n"; then
            qp_on_exit qp_xvfb_stop
            export QP_XVFB_PID
            return 0
        fi
    done
    qp_die "no free X display for Xvfb"
}

qp_xvfb_stop() {
    if [ -n "${QP_XVFB_PID:-}" ]; then
        kill "$QP_XVFB_PID" 2>/dev/null || true
        wait "$QP_XVFB_PID" 2>/dev/null || true
        QP_XVFB_PID=
    fi
}

# qp_wait_for_window REGEX [SECONDS [PID]]: prints the id of the first visible window
# whose name matches REGEX; gives up early when process PID ends.
qp_wait_for_window() {
    local pattern=$1 seconds=${2:-30} pid=${3:-} tries id
    for ((tries = 0; tries < seconds * 10; tries++)); do
        id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1)
        if [ -n "$id" ]; then
            printf '%s\n' "$id"
            return 0
        fi
        if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then
            return 1
        fi
        sleep 0.1
    done
    return 1
}

# qp_pixel_session [PREFIX]: a private Xvfb plus a fresh prefix that draws real pixels
# (X11 driver, Managed=N; default build/wine/pixel-prefix) with the keepalive running
# in it; QP_SCREEN_DPI, when set, gives its screen that many pixels per inch. Exports
# DISPLAY and WINEPREFIX; everything is stopped when the script exits.
# Needs wine-env.sh as well.
qp_pixel_session() {
    local prefix=${1:-$QP_WINE_DIR/pixel-prefix}
    qp_wine_fresh_prefix "$prefix" x11 "${QP_SCREEN_DPI:-}"
    qp_xvfb_start
    export WINEPREFIX=$prefix
    qp_keepalive_start "$prefix"
}
