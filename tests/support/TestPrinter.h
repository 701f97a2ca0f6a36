#pragma once
// The test run's printer ("PDF" on cups-pdf when ./test could set it up).

#include <windows.h>

#include <commdlg.h>
#include <winspool.h>

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/PrinterTurn.h"

// One text for each cause a printing case skips for, so that the run's summary
// counts each cause once.
constexpr const char* SKIP_NO_PRINTER =
    "no printer: the cups-pdf queue PDF is needed (scripts/printing.sh starts it)";
constexpr const char* SKIP_PRINTER_INSTALLED =
    "a printer is installed: ctest runs this case again alone, with CUPS out of reach";

// Set only for the serial cases in which CUPS cannot be reached.
inline bool CupsOutOfReach()
{
    return GetEnvironmentVariableA("QUILLPAD_CUPS_OUT_OF_REACH", nullptr, 0) > 0;
}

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
            GTEST_SKIP() << SKIP_NO_PRINTER;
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

// Runs Fixture's cases only where no printer is installed. Where one is, ctest
// runs them again alone with CUPS out of reach, and a printer still listed
// there is a failure, so that they run also where ./test installs a printer.
template <class Fixture> class NoPrinterFixture : public Fixture
{
protected:
    void SetUp() override
    {
        if (PrinterInstalled())
        {
            if (CupsOutOfReach())
                FAIL() << "CUPS is out of reach, yet a printer is still listed";
            GTEST_SKIP() << SKIP_PRINTER_INSTALLED;
        }
        m_set = true;
        Fixture::SetUp();
    }
    void TearDown() override
    {
        if (m_set)
            Fixture::TearDown();
    }

private:
    bool m_set = false;
};
