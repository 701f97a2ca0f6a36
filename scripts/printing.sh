# The test printer: a cups-pdf queue "PDF" as the system's default printer, which
# Wine lists as soon as cupsd answers. Source after common.sh, then call
# qp_printer_start. It needs root (or sudo without a password); without it, or
# when cups cannot be installed or started, it only says so and the cases that
# need a printer skip.

QP_PRINTER=PDF
QP_PRINTER_PACKAGES=(cups printer-driver-cups-pdf)
QP_PRINTER_PPD=lsb/usr/cups-pdf/CUPS-PDF_noopt.ppd

qp_printer_scheduler_up() { lpstat -r 2>/dev/null | grep -q 'scheduler is running'; }

# Starts cupsd unless one answers already; the one started here ends with the script.
qp_printer_start_scheduler() {
    qp_printer_scheduler_up && return 0
    mkdir -p "$QP_BUILD"
    "${QP_PRINTER_ROOT[@]}" mkdir -p /run/cups
    "${QP_PRINTER_ROOT[@]}" cupsd -f </dev/null >"$QP_BUILD/cupsd.log" 2>&1 &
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
        { qp_log "no test printer: cupsd did not start (log: $QP_BUILD/cupsd.log)"; return 0; }
    if ! lpstat -p "$QP_PRINTER" >/dev/null 2>&1; then
        "${QP_PRINTER_ROOT[@]}" lpadmin -p "$QP_PRINTER" -E -v cups-pdf:/ -m "$QP_PRINTER_PPD" \
            2>/dev/null || { qp_log "no test printer: lpadmin failed"; return 0; }
    fi
    lpstat -d 2>/dev/null | grep -q '^system default destination' ||
        "${QP_PRINTER_ROOT[@]}" lpadmin -d "$QP_PRINTER"
    qp_log "test printer: $(lpstat -d 2>/dev/null)"
}
