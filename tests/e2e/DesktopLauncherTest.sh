#!/usr/bin/env bash
# The Linux desktop integration, as a user gets it: install it into a scratch home,
# open two Unix paths (through xdg-open and the launcher) while one Quillpad runs,
# see both as windows of that one instance, validate the desktop entry, then
# uninstall while Quillpad runs with unsaved text and while a crash's text waits,
# and in the end find nothing left.
#   DesktopLauncherTest.sh BUILD-DIR QPDRIVE-EXE
set -euo pipefail
QP_BUILD=$1
qpdrive=$2
source "$(dirname "$0")/ScratchHome.sh"
source "$QP_ROOT/scripts/desktop.sh"
qp_desktop_install "$QP_BUILD/Quillpad.exe" "$QP_BUILD/README.txt" 2>>"$log"

# The launcher makes its prefix on first use (wineboot, many seconds); the case
# gives it a copy of the build's template instead, with no display.
qp_wine_fresh_prefix "$QP_DESKTOP_DATA/wine" null

mkdir -p "$scratch/notes"
printf 'first\r\n' >"$scratch/notes/A.txt"
printf 'second\n' >"$scratch/notes/B b.md"
# A.txt as a desktop opens it: xdg-open (with no desktop environment, the way
# Debian 12's takes the desktop entry's Exec word by word) runs the entry's launcher.
WAYLAND_DISPLAY=test-session xdg-open "$scratch/notes/A.txt" >>"$log" 2>&1 ||
    fail "xdg-open failed with A.txt: $(cat "$log")"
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
# Debian 12's xdg-open runs a quoted program's name with its quotes.
grep -qx "Exec=$QP_LAUNCHER %F" "$QP_DESKTOP_ENTRY" || fail "the Exec line is not bare: $(grep ^Exec= "$QP_DESKTOP_ENTRY")"
while IFS='|' read -r path expected; do
    [ "$(qp_desktop_exec_path "$path")" = "$expected" ] ||
        fail "Exec for $path: $(qp_desktop_exec_path "$path"), expected $expected"
done <<'CASES'
/home/ann/.local/bin/quillpad|/home/ann/.local/bin/quillpad
/home/ann b/bin/quillpad|"/home/ann b/bin/quillpad"
/home/a"n$n`/bin/quillpad|"/home/a\\"n\\$n\\`/bin/quillpad"
/home/a\n/bin/quillpad|"/home/a\\\\n/bin/quillpad"
/home/100%/bin/quillpad|/home/100%%/bin/quillpad
/home/ann(1)/bin/quillpad|"/home/ann(1)/bin/quillpad"
CASES
for size in "${QP_ICON_SIZES[@]}"; do
    [ "$(identify -format %wx%h "$(qp_icon_path "$size")")" = "${size}x$size" ] ||
        fail "no ${size}x$size icon"
done

# Uninstalling asks the running Quillpad to close, which asks about the unsaved
# text; while the question is unanswered nothing goes.
prefix=$QP_DESKTOP_DATA/wine
drive() { WINEPREFIX=$prefix wine "$qpdrive" "$@" 2>>"$log" | tr -d '\r'; }
drive type "typed " || fail "cannot type into Quillpad"
if QP_CLOSE_WAIT=1 qp_desktop_uninstall 2>"$scratch/out"; then
    fail "uninstalled while Quillpad ran"
fi
grep -q "Quillpad is still running" "$scratch/out" || fail "no word that Quillpad runs: $(cat "$scratch/out")"
{ [ -f "$QP_LAUNCHER" ] && [ -d "$prefix" ]; } || fail "uninstalling while Quillpad ran removed files"
question=$(drive answer Cancel)
[[ $question == *"B b.md"* ]] || fail "the question on closing was: $question"

# A text that a crash left waits for the next start: uninstalling stops and says so.
users=$prefix/drive_c/users
recovery=$users/$(id -un)/AppData/Local/Quillpad/Recovery
mkdir -p "$recovery"
printf 'left by a crash' >"$recovery/left.qpr"
qp_desktop_uninstall 2>"$scratch/out" &
uninstall=$!
drive answer Yes >/dev/null || fail "no question on closing"
wait "$uninstall" && fail "uninstalled over a crash's unsaved text"
grep -q "kept 1 unsaved text" "$scratch/out" || fail "no word of the kept text: $(cat "$scratch/out")"
[ -f "$recovery/left.qpr" ] || fail "the crash's text was removed"
[ "$(cat "$scratch/notes/B b.md")" = "typed second" ] || fail "the answer Yes did not save B b.md: $(cat "$scratch/notes/B b.md")"

rm "$recovery/left.qpr"
qp_desktop_uninstall 2>>"$log" || fail "could not uninstall: $(tail -3 "$log")"
left=$(find "$HOME" "$XDG_DATA_HOME" -iname '*quillpad*'; grep -rlis quillpad "$HOME" "$XDG_DATA_HOME" || true)
[ -z "$left" ] || fail "left after uninstalling: $left"
echo "passed"
