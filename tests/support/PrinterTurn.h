#pragma once
// Wine numbers the spool files of print jobs per process (system32\spool\printers),
// so two processes that print at once overwrite each other's jobs. Test cases that
// print hold a turn, shared by every process of the prefix, for as long as they print.

#include <windows.h>

class PrinterTurn
{
public:
    PrinterTurn() : m_mutex(CreateMutexA(nullptr, FALSE, "Local\\QuillpadTestPrinterTurn"))
    {
        if (m_mutex)
            WaitForSingleObject(m_mutex, INFINITE);
    }
    ~PrinterTurn()
    {
        if (!m_mutex)
            return;
        ReleaseMutex(m_mutex);
        CloseHandle(m_mutex);
    }
    PrinterTurn(const PrinterTurn&) = delete;
    PrinterTurn& operator=(const PrinterTurn&) = delete;

private:
    HANDLE m_mutex;
};
