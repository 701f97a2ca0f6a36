#!/usr/bin/env bash
# The Linux desktop integration, as a user gets it: install it into a scratch home,
# open two Unix paths with the launcher while one Quillpad runs, see both as windows
# of that one instance, validate the desktop entry, uninstall, and find nothing left.
#   DesktopLauncherTest.sh BUILD-DIR QPDRIVE-EXE
set -euo pipefail
QP_BUILD=$1
qpdrive=$2
source "$(dirname "$0")/../../scripts/common.sh"
source "$QP_ROOT/scripts/wine-env.sh"

scratch=$(mktemp -d)
log=$scratch/log
fail() {
    echo "FAILED: $*"
    exit 1
}
finish() {
    [ -d "$scratch/data/quillpad/wine" ] && qp_wine_kill_server "$scratch/data/quillpad/wine"
    rm -rf "$scratch"
}
trap finish EXIT

# Nothing of the real user's: home, data and configuration all in the scratch folder.
export HOME=$scratch/home XDG_DATA_HOME=$scratch/data XDG_CONFIG_HOME=$scratch/config
export XDG_CACHE_HOME=$scratch/cache
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$HOME"
source "$QP_ROOT/scripts/desktop.sh"
qp_desktop_install "$QP_BUILD/Quillpad.exe" "$QP_BUILD/README.txt" 2>>"$log"

# The launcher makes its prefix on first use (wineboot, many seconds); the case
# gives it a copy of the build's template instead, with no display.
qp_wine_fresh_prefix "$QP_DESKTOP_DATA/wine" null

mkdir -p "$scratch/notes"
printf 'first\r\n' >"$scratch/notes/A.txt"
printf 'second\n' >"$scratch/notes/B b.md"
"$QP_LAUNCHER" "$scratch/notes/A.txt" >>"$log" 2>&1 || fail "the launcher failed with A.txt: $(cat "$log")"
(cd "$scratch/notes" && "$QP_LAUNCHER" "B b.md") >>"$log" 2>&1 || fail "the launcher failed with B b.md"

# The program acknowledges a shell command before it carries it out: wait for both.
documents_in_one_quillpad() {
    frames=$(WINEPREFIX=$QP_DESKTOP_DATA/wine wine "$qpdrive" frames 2>>"$log" | tr -d '\r')
    [ "$(wc -l <<<"$frames")" -eq 1 ] || return 1
    documents=$(sed 's/^[0-9]*: //' <<<"$frames" | tr ';' '\n' | sed 's/^ //' | sort | paste -sd '|')
    [ "$documents" = "A.txt|B b.md" ]
}
for ((tries = 0; tries < 100; tries++)); do
    documents_in_one_quillpad && break
    sleep 0.2
done
documents_in_one_quillpad || fail "expected A.txt and B b.md in one Quillpad, found: $frames"

desktop-file-validate "$QP_DESKTOP_ENTRY" || fail "the desktop entry does not validate"
grep -qx 'MimeType=text/plain;' "$QP_DESKTOP_ENTRY" || fail "the desktop entry takes no plain text"
for size in "${QP_ICON_SIZES[@]}"; do
    [ "$(identify -format %wx%h "$(qp_icon_path "$size")")" = "${size}x$size" ] ||
        fail "no ${size}x$size icon"
done

qp_desktop_uninstall 2>>"$log"
left=$(find "$HOME" "$XDG_DATA_HOME" -iname '*quillpad*'; grep -rlis quillpad "$HOME" "$XDG_DATA_HOME" || true)
[ -z "$left" ] || fail "left after uninstalling: $left"
echo "passed"
