#pragma once
// Wine numbers the spool files of print jobs per process (system32\spool\printers),
// so two processes that print at once overwrite each other's jobs, and the
// printer's driver answers badly while another process prints. Test cases that
// print hold a turn for as long as they print. The turn is a lock on a file of
// the test run's printer, so it spans every Wine prefix of the run, and the
// system lets go of it when its holder ends, however it ends.

#include <windows.h>

#include <cstdlib>
#include <string>

class PrinterTurn
{
public:
    PrinterTurn()
        : m_file(CreateFileA(LockPath().c_str(), GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr))
    {
        if (m_file != INVALID_HANDLE_VALUE)
            m_held = LockFileEx(m_file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &m_region);
    }
    ~PrinterTurn()
    {
        if (m_file == INVALID_HANDLE_VALUE)
            return;
        if (m_held)
            UnlockFileEx(m_file, 0, 1, 0, &m_region);
        CloseHandle(m_file);
    }
    PrinterTurn(const PrinterTurn&) = delete;
    PrinterTurn& operator=(const PrinterTurn&) = delete;

private:
    // Set by scripts/printing.sh; a run without it has no printer of its own.
    static std::string LockPath()
    {
        const char* path = std::getenv("QUILLPAD_PRINTER_TURN");
        std::string dos = "Z:" + std::string(path ? path : "/tmp/quillpad-printer-turn.lock");
        for (char& c : dos)
            if (c == '/')
                c = '\\';
        return dos;
    }

    HANDLE m_file;
    OVERLAPPED m_region = {};
    BOOL m_held = FALSE;
};
