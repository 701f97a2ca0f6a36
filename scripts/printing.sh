# The test printer: a cups-pdf queue "PDF" on a CUPS scheduler of this run's own,
# listening only on a socket under build/cups, with its own spool, state, logs and
# PDF output folder. CUPS_SERVER points Wine and the lp* commands at it; the
# system's CUPS is neither used nor changed. Source after common.sh, then call
# qp_printer_start. cups-pdf only runs as root: without root (or password-less
# sudo), or when the scheduler does not start, it only says so and the cases that
# need a printer skip.

QP_PRINTER=PDF
QP_PRINTER_PACKAGES=(cups printer-driver-cups-pdf)
QP_PRINTER_PPD=lsb/usr/cups-pdf/CUPS-PDF_noopt.ppd
QP_CUPS_DIR=$QP_BUILD/cups
# Where the tests find the PDFs of their jobs, and the file whose lock is the
# turn of the test processes that print.
export QUILLPAD_PDF_FOLDER=$QP_CUPS_DIR/pdf
export QUILLPAD_PRINTER_TURN=$QP_CUPS_DIR/turn.lock

qp_printer_admin() { "${QP_PRINTER_ROOT[@]}" env CUPS_SERVER="$CUPS_SERVER" lpadmin "$@"; }

qp_printer_scheduler_up() { lpstat -r 2>/dev/null | grep -q 'scheduler is running'; }

# A socket path must fit sockaddr_un (108 bytes): deep trees get one in /tmp.
qp_printer_socket() {
    local socket=$QP_CUPS_DIR/cups.sock
    if [ ${#socket} -ge 100 ]; then
        socket=$(mktemp -d /tmp/quillpad-cups.XXXXXX)/cups.sock
        qp_on_exit "rm -rf '$(dirname "$socket")'"
    fi
    printf '%s\n' "$socket"
}

qp_printer_write_config() {
    local dir=$QP_CUPS_DIR socket=$1
    rm -rf "$dir"
    mkdir -p "$dir"/{etc/ppd,spool/tmp,cache,state,log,pdf,pdf-spool}
    chmod 0755 "$dir" "$dir"/{spool,pdf}
    chmod 1777 "$dir/spool/tmp" "$dir/pdf-spool"
    cat >"$dir/etc/cupsd.conf" <<EOF
Listen $socket
Browsing No
WebInterface No
LogLevel warn
MaxLogSize 0
<Location />
  Order allow,deny
  Allow all
</Location>
EOF
    cat >"$dir/etc/cups-files.conf" <<EOF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
SystemGroup root
EOF
    cat >"$dir/etc/cups-pdf.conf" <<EOF
Out $dir/pdf
Spool $dir/pdf-spool
AnonDirName $dir/pdf
Log $dir/log
Grp root
DecodeHexStrings 1
EOF
}

# Starts this run's scheduler; it ends with the script.
qp_printer_start_scheduler() {
    local socket
    socket=$(qp_printer_socket)
    qp_printer_write_config "$socket"
    export CUPS_SERVER=$socket
    # cups-pdf reads /etc/cups/cups-pdf.conf only: the scheduler and its backends
    # see ours there, in a mount namespace of their own.
    "${QP_PRINTER_ROOT[@]}" unshare --mount --propagation private sh -c \
        'mount --bind "$1" /etc/cups/cups-pdf.conf && exec cupsd -f -c "$2" -s "$3"' sh \
        "$QP_CUPS_DIR/etc/cups-pdf.conf" "$QP_CUPS_DIR/etc/cupsd.conf" \
        "$QP_CUPS_DIR/etc/cups-files.conf" </dev/null >"$QP_CUPS_DIR/log/cupsd.log" 2>&1 &
    local pid=$! tries
    qp_on_exit "kill $pid 2>/dev/null || true; wait $pid 2>/dev/null || true"
    for ((tries = 0; tries < 100; tries++)); do
        qp_printer_scheduler_up && return 0
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    return 1
}

qp_printer_start() {
    QP_PRINTER_ROOT=()
    # Whatever happens below, Wine must never reach the system's scheduler.
    export CUPS_SERVER=$QP_CUPS_DIR/no-scheduler.sock
    if [ "$(id -u)" -ne 0 ]; then
        if ! sudo -n true 2>/dev/null; then
            qp_log "no test printer: not root and no password-less sudo"
            return 0
        fi
        QP_PRINTER_ROOT=(sudo -n)
    fi
    local missing
    mapfile -t missing < <(qp_missing_packages "${QP_PRINTER_PACKAGES[@]}")
    if [ ${#missing[@]} -gt 0 ]; then
        qp_log "installing ${missing[*]}"
        "${QP_PRINTER_ROOT[@]}" env DEBIAN_FRONTEND=noninteractive \
            apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null >&2 ||
            { qp_log "no test printer: cannot install ${missing[*]}"; return 0; }
    fi
    qp_printer_start_scheduler ||
        { qp_log "no test printer: cupsd did not start (log: $QP_CUPS_DIR/log/cupsd.log)"; return 0; }
    qp_printer_admin -p "$QP_PRINTER" -E -v cups-pdf:/ -m "$QP_PRINTER_PPD" 2>/dev/null ||
        { qp_log "no test printer: lpadmin failed"; return 0; }
    qp_printer_admin -d "$QP_PRINTER"
    qp_log "test printer: $(lpstat -d 2>/dev/null) on $CUPS_SERVER"
}
