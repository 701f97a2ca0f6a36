#pragma once
// The test run's printer ("PDF" on cups-pdf when ./test could set it up).

#include <windows.h>

#include <commdlg.h>
#include <winspool.h>

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/PrinterTurn.h"

inline bool PrinterInstalled()
{
    DWORD needed = 0, count = 0;
    EnumPrintersA(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 2, nullptr, 0, &needed,
                  &count);
    return needed > 0;
}

// Lines of the printer's default font on one page of the default printer.
inline int LinesPerPrinterPage()
{
    PRINTDLGA pd = {};
    pd.lStructSize = sizeof(pd);
    pd.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
    if (!PrintDlgA(&pd))
        return 0;
    TEXTMETRICA tm = {};
    GetTextMetricsA(pd.hDC, &tm);
    int lines = GetDeviceCaps(pd.hDC, VERTRES) / (tm.tmHeight + tm.tmExternalLeading);
    DeleteDC(pd.hDC);
    GlobalFree(pd.hDevMode);
    GlobalFree(pd.hDevNames);
    return lines;
}

// Runs Fixture's cases only where the test printer is installed, each holding
// the printer's turn from before the fixture is set up until it is torn down.
template <class Fixture> class PrintingFixture : public Fixture
{
protected:
    void SetUp() override
    {
        if (!PrinterInstalled())
            GTEST_SKIP()
                << "no printer: the cups-pdf queue PDF is needed (scripts/printing.sh starts it)";
        m_turn = std::make_unique<PrinterTurn>();
        Fixture::SetUp();
    }
    void TearDown() override
    {
        if (m_turn)
            Fixture::TearDown();
        m_turn.reset();
    }

private:
    std::unique_ptr<PrinterTurn> m_turn;
};
