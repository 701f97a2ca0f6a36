# Windows paths for Unix ones, and Quillpad on the Linux desktop for the current
# user. Source after common.sh.
#
#   qp_windows_path PATH        prints PATH (absolute or relative) as a Windows path;
#                               refuses, with a message, a path that Wine cannot
#                               hand to an 8-bit Windows program unchanged
#   qp_windows_args ARG...      sets QP_WINDOWS_ARGS to the arguments with the Unix
#                               paths among them converted (see below)
#   qp_make_launcher OUT EXE INSTALLED-BY REINSTALL
#                               writes the launcher, which starts the program EXE (a
#                               shell word, expanded when the launcher runs)
#   qp_desktop_entry OUT LAUNCHER
#                               writes the desktop entry that runs LAUNCHER
#   qp_desktop_install EXE README
#                               the program with its readme, the launcher
#                               ~/.local/bin/quillpad, its desktop entry and icons
#   qp_desktop_uninstall        removes all of that, the program's prefix too, once
#                               no Quillpad runs there and it holds no unsaved text

QP_DATA_HOME=${XDG_DATA_HOME:-$HOME/.local/share}
QP_DESKTOP_DATA=$QP_DATA_HOME/quillpad
QP_LAUNCHER=$HOME/.local/bin/quillpad
QP_DESKTOP_ENTRY=$QP_DATA_HOME/applications/quillpad.desktop
QP_ICON_SIZES=(16 22 24 32 48 64 128 256)
# Seconds --uninstall gives a running Quillpad to close after asking it to.
QP_CLOSE_WAIT=${QP_CLOSE_WAIT:-120}

# Wine maps a few regions at fixed addresses; with address space randomisation
# another mapping now and then lands there first and a start fails (CreateProcess
# error 1359, about one start in 800).
qp_wine_run() { setarch "$(uname -m)" -R "$@"; }

# Wine hands an 8-bit Windows program its file names in the ANSI code page, which
# it takes from the Unix locale; a character outside it arrives as "?" or as a
# look-alike letter, naming another file or none. Prints nothing when Wine does
# not answer.
qp_ansi_code_page() {
    local answer
    answer=$(qp_wine_run wine reg query 'HKLM\System\CurrentControlSet\Control\Nls\Codepage' \
        /v ACP 2>/dev/null) || return 0
    awk '$1 == "ACP" && $3 ~ /^[0-9]+$/ { print $3 }' <<<"${answer//$'\r'/}"
}

# Why a name beyond ASCII cannot be checked against CODE_PAGE (empty when Wine did
# not say it); nothing when it can.
qp_unchecked_code_page() {
    local charset=$1 code_page=$2
    if [ -z "$code_page" ]; then
        echo "Wine did not say which Windows code page Quillpad gets file names in, so they" \
            "cannot be checked; try again, or rename it"
    elif ! iconv -f "$charset" -t "CP$code_page" </dev/null 2>/dev/null; then
        echo "iconv does not know the Windows code page $code_page that Quillpad gets file" \
            "names in, so they cannot be checked; rename it"
    fi
}

qp_check_ansi_path() {
    local path=$1 charset code_page unchecked
    # Wine reads Unix names in the locale's character set, UTF-8 for plain ASCII.
    charset=$(locale charmap 2>/dev/null) || true
    case $charset in
    '' | ANSI_X3.4-1968) charset=UTF-8 ;;
    esac
    iconv -f "$charset" -t ASCII <<<"$path" >/dev/null 2>&1 && return 0
    code_page=$(qp_ansi_code_page)
    [ "$code_page" = 65001 ] && return 0
    # A name that cannot be checked is refused too: changed, it could name another file.
    unchecked=$(qp_unchecked_code_page "$charset" "$code_page")
    if [ -n "$unchecked" ]; then
        echo "quillpad: cannot open $path: its path has characters outside ASCII, and $unchecked" >&2
        return 1
    fi
    iconv -f "$charset" -t "CP$code_page" <<<"$path" >/dev/null 2>&1 && return 0
    echo "quillpad: cannot open $path: its path has characters that the Windows code page" \
        "$code_page lacks, and Quillpad gets file names in that code page (Wine takes it" \
        "from the locale); rename it, or start Quillpad under a locale that has them" >&2
    return 1
}

qp_windows_path() {
    local path
    path=$(realpath -ms -- "$1")
    qp_check_ansi_path "$path" || return 1
    winepath -w "$path" 2>/dev/null
}

# An argument that starts with "/" is a flag to a Windows program, so Unix paths
# must arrive converted: existing files and folders, and absolute paths with a
# further "/" (no flag has one), such as a new file to be named.
qp_windows_args() {
    QP_WINDOWS_ARGS=()
    local arg
    for arg in "$@"; do
        if [ -e "$arg" ] || [[ $arg == /*/* ]]; then
            arg=$(qp_windows_path "$arg") || return 1
        fi
        QP_WINDOWS_ARGS+=("$arg")
    done
}

qp_make_launcher() {
    local out=$1 exe=$2 installed_by=$3 reinstall=$4
    # The launcher carries its own copy of these functions.
    local functions
    functions=$(declare -f qp_wine_run qp_ansi_code_page qp_unchecked_code_page \
        qp_check_ansi_path qp_windows_path)
    awk -v functions="$functions" -v exe="$exe" -v installed_by="$installed_by" \
        -v reinstall="$reinstall" '
        $0 == "@QUILLPAD_SHARED_FUNCTIONS@" { print functions; next }
        { sub(/@QUILLPAD_EXE@/, exe); sub(/@INSTALLED_BY@/, installed_by); sub(/@REINSTALL@/, reinstall); print }' \
        "$QP_ROOT/packaging/quillpad-launcher" >"$out"
    chmod 755 "$out"
}

# The program's path for Exec: bare unless it holds a character that the freedesktop.org
# desktop-entry standard reserves, then quoted by its rules (Debian 12's xdg-open
# takes the quotes of a quoted program as part of its name).
qp_desktop_exec_path() {
    local path=$1
    case $path in
    *[[:space:]\"\'\\\<\>~\|\&\;\$\*\?\#\(\)\`]*)
        path=$(sed -e 's/[\\"`$]/\\&/g' -e 's/\\/\\\\/g' <<<"$path")
        path="\"$path\""
        ;;
    esac
    echo "${path//%/%%}"
}

qp_desktop_entry() {
    local out=$1 launcher=$2 exec_path
    exec_path=$(qp_desktop_exec_path "$launcher")
    awk -v exec_path="$exec_path" -v launcher="$launcher" '
        /^Exec=/ { print "Exec=" exec_path " %F"; next }
        /^TryExec=/ { print "TryExec=" launcher; next }
        { print }' "$QP_ROOT/packaging/quillpad.desktop" >"$out"
}

qp_icon_path() {
    echo "$QP_DATA_HOME/icons/hicolor/${1}x$1/apps/quillpad.png"
}

qp_desktop_install() {
    local exe=$1 readme=$2 size
    mkdir -p "$QP_DESKTOP_DATA" "$(dirname "$QP_LAUNCHER")" "$(dirname "$QP_DESKTOP_ENTRY")"
    cp "$exe" "$QP_DESKTOP_DATA/Quillpad.exe"
    cp "$readme" "$QP_DESKTOP_DATA/README.txt"
    cp "$QP_ROOT/LICENSE" "$QP_DESKTOP_DATA/LICENSE"
    # shellcheck disable=SC2016 # expanded when the launcher runs
    qp_make_launcher "$QP_LAUNCHER.new" '${XDG_DATA_HOME:-$HOME/.local/share}/quillpad/Quillpad.exe' \
        'Installed by "./run --install" of the Quillpad repository; "./run --uninstall" removes it.' \
        'run ./run --install again'
    mv "$QP_LAUNCHER.new" "$QP_LAUNCHER"
    qp_desktop_entry "$QP_DESKTOP_ENTRY" "$QP_LAUNCHER"
    for size in "${QP_ICON_SIZES[@]}"; do
        mkdir -p "$(dirname "$(qp_icon_path "$size")")"
        cp "$QP_BUILD/art/quillpad-$size.png" "$(qp_icon_path "$size")"
    done
    if command -v update-desktop-database >/dev/null; then
        update-desktop-database -q "$(dirname "$QP_DESKTOP_ENTRY")" || true
    fi
    qp_log "installed $QP_LAUNCHER, $QP_DESKTOP_ENTRY and the icons; Quillpad keeps its Wine prefix in $QP_DESKTOP_DATA/wine"
    case ":$PATH:" in
    *":$(dirname "$QP_LAUNCHER"):"*) ;;
    *) qp_log "$(dirname "$QP_LAUNCHER") is not on PATH: start $QP_LAUNCHER by its full path, or add the folder to PATH" ;;
    esac
}

# Process ids of the Quillpad programs running in the Wine prefix $1.
qp_quillpad_pids() {
    local proc program
    shopt -s nocasematch
    for proc in /proc/[0-9]*; do
        read -r -d '' program <"$proc/cmdline" 2>/dev/null || true
        [[ $program == *[\\/]quillpad.exe ]] || continue
        grep -qzxF "WINEPREFIX=$1" "$proc/environ" 2>/dev/null && echo "${proc#/proc/}"
    done
    shopt -u nocasematch
}

# Asks a running Quillpad to close as its user would, so that it asks about each
# unsaved document, and waits until it has ended.
qp_close_quillpad() {
    local prefix=$1 tenths
    [ -n "$(qp_quillpad_pids "$prefix")" ] || return 0
    qp_log "Quillpad is running: asking it to close; answer its questions about unsaved documents"
    WINEPREFIX=$prefix qp_wine_run wine taskkill /im Quillpad.exe >/dev/null 2>&1 || true
    for ((tenths = 0; tenths < QP_CLOSE_WAIT * 10; tenths++)); do
        [ -n "$(qp_quillpad_pids "$prefix")" ] || return 0
        sleep 0.1
    done
    qp_log "Quillpad is still running: close it, then uninstall again; nothing was removed"
    return 1
}

# Texts a crashed or killed Quillpad kept for its next start.
qp_recovery_files() {
    find "$1/drive_c/users" -ipath '*/AppData/Local/Quillpad/Recovery/*' -type f 2>/dev/null
}

qp_desktop_uninstall() {
    local prefix=$QP_DESKTOP_DATA/wine size kept
    if [ -d "$prefix" ]; then
        qp_close_quillpad "$prefix" || return 1
        kept=$(qp_recovery_files "$prefix")
        if [ -n "$kept" ]; then
            qp_log "Quillpad kept $(wc -l <<<"$kept") unsaved text(s) from a crash in" \
                "$(dirname "$(head -1 <<<"$kept")"); start quillpad to recover them, or delete" \
                "them yourself, then uninstall again; nothing was removed"
            return 1
        fi
        WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
        WINEPREFIX=$prefix wineserver -w 2>/dev/null || true
    fi
    rm -rf "$QP_DESKTOP_DATA"
    rm -f "$QP_LAUNCHER" "$QP_DESKTOP_ENTRY"
    for size in "${QP_ICON_SIZES[@]}"; do
        rm -f "$(qp_icon_path "$size")"
    done
    if command -v update-desktop-database >/dev/null; then
        update-desktop-database -q "$(dirname "$QP_DESKTOP_ENTRY")" || true
    fi
    qp_log "removed the launcher, the desktop entry, the icons and $QP_DESKTOP_DATA"
}
