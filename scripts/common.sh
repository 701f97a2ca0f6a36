# Paths, logging, package installation and the build, shared by ./run and ./test.
# Source it from bash; it sets QP_ROOT and QP_BUILD.

QP_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
QP_BUILD=${QP_BUILD:-$QP_ROOT/build}

QP_PACKAGES=(
    g++-mingw-w64-x86-64-posix cmake ninja-build googletest
    wine wine64 fonts-wine xvfb imagemagick xdotool
    nsis zip desktop-file-utils xdg-utils python3 librsvg2-bin clang-format
)
# Only ./package checks the Debian package with these.
QP_PACKAGING_PACKAGES=(lintian appstream)

qp_log() { printf '==> %s\n' "$*" >&2; }
qp_die() { printf 'error: %s\n' "$*" >&2; exit 1; }

# Exit handlers run last-in first-out, once, whatever ends the script.
QP_EXIT_HANDLERS=()
qp_run_exit_handlers() {
    local i
    for ((i = ${#QP_EXIT_HANDLERS[@]} - 1; i >= 0; i--)); do
        eval "${QP_EXIT_HANDLERS[i]}" || true
    done
    QP_EXIT_HANDLERS=()
}
qp_on_exit() {
    QP_EXIT_HANDLERS+=("$1")
    trap qp_run_exit_handlers EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
}

declare -gA QP_LOCKS=()

# qp_lock NAME: waits for, then holds build/NAME.lock until the script ends, so that
# two scripts never share a build or a prefix at the same time.
qp_lock() {
    local name=$1 fd
    mkdir -p "$QP_BUILD"
    exec {fd}>"$QP_BUILD/$name.lock"
    if ! flock -n "$fd"; then
        qp_log "waiting for another script using $QP_BUILD ($name)"
        flock "$fd"
    fi
    QP_LOCKS[$name]=$fd
}

# qp_unlock NAME: lets go early (processes started meanwhile still hold it).
qp_unlock() {
    local fd=${QP_LOCKS[$1]:-}
    [ -n "$fd" ] && exec {fd}>&-
    unset "QP_LOCKS[$1]"
}

qp_missing_packages() {
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            printf '%s\n' "$package"
    done
}

# Installs whichever of the given packages (default: QP_PACKAGES) are missing.
qp_install_packages() {
    local missing
    mapfile -t missing < <(qp_missing_packages "${@:-${QP_PACKAGES[@]}}")
    [ ${#missing[@]} -eq 0 ] && return 0
    local as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    qp_log "installing ${missing[*]}"
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q </dev/null
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}" </dev/null
}

qp_build() {
    if [ ! -f "$QP_BUILD/CMakeCache.txt" ]; then
        qp_log "configuring $QP_BUILD"
        cmake -S "$QP_ROOT" -B "$QP_BUILD" -G Ninja \
            -DCMAKE_TOOLCHAIN_FILE="$QP_ROOT/cmake/mingw-w64-x86_64.cmake"
    fi
    qp_log "building"
    # QP_BUILD_TARGETS (e.g. from tests/mutants/run) builds only those targets.
    # shellcheck disable=SC2086
    cmake --build "$QP_BUILD" ${QP_BUILD_TARGETS:+--target $QP_BUILD_TARGETS}
}
