# Windows paths for Unix ones, and Quillpad on the Linux desktop for the current
# user. Source after common.sh.
#
#   qp_windows_path PATH        prints PATH (absolute or relative) as a Windows path
#   qp_windows_args ARG...      sets QP_WINDOWS_ARGS to the arguments with the Unix
#                               paths among them converted (see below)
#   qp_desktop_install EXE README
#                               the program with its readme, the launcher
#                               ~/.local/bin/quillpad, its desktop entry and icons
#   qp_desktop_uninstall        removes all of that, the program's prefix too

QP_DATA_HOME=${XDG_DATA_HOME:-$HOME/.local/share}
QP_DESKTOP_DATA=$QP_DATA_HOME/quillpad
QP_LAUNCHER=$HOME/.local/bin/quillpad
QP_DESKTOP_ENTRY=$QP_DATA_HOME/applications/quillpad.desktop
QP_ICON_SIZES=(16 22 24 32 48 64 128 256)

qp_windows_path() {
    winepath -w "$(realpath -ms -- "$1")" 2>/dev/null
}

# An argument that starts with "/" is a flag to a Windows program, so Unix paths
# must arrive converted: existing files and folders, and absolute paths with a
# further "/" (no flag has one), such as a new file to be named.
qp_windows_args() {
    QP_WINDOWS_ARGS=()
    local arg
    for arg in "$@"; do
        if [ -e "$arg" ] || [[ $arg == /*/* ]]; then
            arg=$(qp_windows_path "$arg")
        fi
        QP_WINDOWS_ARGS+=("$arg")
    done
}

qp_icon_path() {
    echo "$QP_DATA_HOME/icons/hicolor/${1}x$1/apps/quillpad.png"
}

qp_desktop_install() {
    local exe=$1 readme=$2 size
    mkdir -p "$QP_DESKTOP_DATA" "$(dirname "$QP_LAUNCHER")" "$(dirname "$QP_DESKTOP_ENTRY")"
    cp "$exe" "$QP_DESKTOP_DATA/Quillpad.exe"
    cp "$readme" "$QP_DESKTOP_DATA/README.txt"
    # The launcher carries its own copy of the path conversion.
    local functions
    functions=$(declare -f qp_windows_path)
    awk -v functions="$functions" '$0 == "@QUILLPAD_SHARED_FUNCTIONS@" { print functions; next } { print }' \
        "$QP_ROOT/packaging/quillpad-launcher" >"$QP_LAUNCHER.new"
    chmod 755 "$QP_LAUNCHER.new"
    mv "$QP_LAUNCHER.new" "$QP_LAUNCHER"
    sed "s|@LAUNCHER@|$QP_LAUNCHER|g" "$QP_ROOT/packaging/quillpad.desktop" >"$QP_DESKTOP_ENTRY"
    for size in "${QP_ICON_SIZES[@]}"; do
        mkdir -p "$(dirname "$(qp_icon_path "$size")")"
        cp "$QP_BUILD/art/quillpad-$size.png" "$(qp_icon_path "$size")"
    done
    if command -v update-desktop-database >/dev/null; then
        update-desktop-database -q "$(dirname "$QP_DESKTOP_ENTRY")" || true
    fi
    qp_log "installed $QP_LAUNCHER, $QP_DESKTOP_ENTRY and the icons; Quillpad keeps its Wine prefix in $QP_DESKTOP_DATA/wine"
}

qp_desktop_uninstall() {
    local size
    if [ -d "$QP_DESKTOP_DATA/wine" ]; then
        WINEPREFIX=$QP_DESKTOP_DATA/wine wineserver -k 2>/dev/null || true
        WINEPREFIX=$QP_DESKTOP_DATA/wine wineserver -w 2>/dev/null || true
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
