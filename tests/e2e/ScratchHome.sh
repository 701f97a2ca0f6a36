# Sourced by the end-to-end scripts that run Quillpad as a Linux user would: the
# project's helpers, a scratch folder removed at the end (with the Wine server of
# the user's prefix in it), fail MESSAGE, and a home, data and configuration of
# the scratch folder's, so that nothing of the real user's is read or changed.
# Set QP_BUILD first.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"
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

export HOME=$scratch/home XDG_DATA_HOME=$scratch/data XDG_CONFIG_HOME=$scratch/config
export XDG_CACHE_HOME=$scratch/cache
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$HOME"
