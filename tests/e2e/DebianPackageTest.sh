#!/usr/bin/env bash
# The Debian package, as a user gets it, without touching this machine: install it
# with dpkg into a scratch root of its own, start its quillpad with a file for a
# user who never ran it (the first start says that it prepares), see the file's
# window, see a name Wine cannot carry refused, and one it cannot check when Wine
# does not say its code page, purge it and find none of its files left, the user's
# own prefix kept.
#   DebianPackageTest.sh BUILD-DIR QPDRIVE-EXE DEB
set -euo pipefail
QP_BUILD=$1
qpdrive=$2
deb=$3
source "$(dirname "$0")/ScratchHome.sh"

root=$scratch/root
in_root() { dpkg --root="$root" --log=/dev/null --force-depends "$@" >>"$log" 2>&1; }
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
in_root --install "$deb" || fail "dpkg could not install it: $(cat "$log")"
launcher=$root/usr/bin/quillpad

# A desktop session whose notifications are recorded, in a locale of code page 1252.
export WAYLAND_DISPLAY=test-session LC_ALL=C.UTF-8
mkdir -p "$scratch/bin"
# Making a prefix takes wineboot many seconds: the stand-in copies the build's
# template with the null display driver instead.
qp_wine_fresh_prefix "$scratch/null-prefix" null
printf '#!/bin/sh\ncp -a "%s/." "$WINEPREFIX"\n' "$scratch/null-prefix" >"$scratch/bin/wineboot"
printf '#!/bin/sh\necho "$*" >>"%s"\n' "$scratch/notices" >"$scratch/bin/notify-send"
chmod 755 "$scratch/bin/"*
export PATH=$scratch/bin:$PATH

mkdir -p "$scratch/notes"
printf 'packaged\r\n' >"$scratch/notes/C.txt"
"$launcher" "$scratch/notes/C.txt" 2>"$scratch/err" || fail "quillpad C.txt failed: $(cat "$scratch/err")"
grep -q "Preparing Quillpad for its first start" "$scratch/err" ||
    fail "the first start did not say it prepares: $(cat "$scratch/err")"
for ((tries = 0; tries < 50; tries++)); do
    [ -s "$scratch/notices" ] && break
    sleep 0.1
done
grep -q "Preparing Quillpad for its first start" "$scratch/notices" ||
    fail "no notification of the first start"

prefix=$XDG_DATA_HOME/quillpad/wine
frames() { WINEPREFIX=$prefix wine "$qpdrive" frames 2>>"$log" | tr -d '\r'; }
for ((tries = 0; tries < 100; tries++)); do
    [[ $(frames) == *": C.txt" ]] && break
    sleep 0.2
done
[[ $(frames) == *": C.txt" ]] || fail "expected a Quillpad with C.txt, found: $(frames)"

# Wine would hand Quillpad "l?dz.txt": the launcher refuses the name itself.
printf 'x' >"$scratch/notes/łódź.txt"
if "$launcher" "$scratch/notes/łódź.txt" 2>"$scratch/err"; then
    fail "the launcher took a name outside the code page"
fi
grep -q "łódź.txt: its path has characters that the Windows code page 1252 lacks" "$scratch/err" ||
    fail "the refusal does not say why: $(cat "$scratch/err")"
# Nor does it take a name it cannot check, when Wine does not say its code page.
mkdir -p "$scratch/mute"
printf '#!/bin/sh\nexit 1\n' >"$scratch/mute/wine"
chmod 755 "$scratch/mute/wine"
if PATH=$scratch/mute:$PATH "$launcher" "$scratch/notes/łódź.txt" 2>"$scratch/err"; then
    fail "the launcher took a name it could not check"
fi
grep -q "łódź.txt: its path has characters outside ASCII, and Wine did not say" "$scratch/err" ||
    fail "the refusal of an unchecked name does not say why: $(cat "$scratch/err")"

qp_wine_kill_server "$prefix"
in_root --purge quillpad || fail "dpkg could not remove it: $(cat "$log")"
left=$(find "$root" -mindepth 1 ! -path "$root/var" ! -path "$root/var/lib" ! -path "$root/var/lib/dpkg*")
[ -z "$left" ] || fail "left after removing the package: $left"
[ -f "$prefix/system.reg" ] || fail "removing the package took the user's prefix"
echo "passed"
