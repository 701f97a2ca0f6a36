#include "print/PrintJobInfo.h"

#include "doc/View.h"
#include "print/PrintConstants.h"
#include "print/PrintDialog.h"

namespace
{
// The base view's page rule: a view of unknown length prints one page.
void UnknownLengthPrintsOnePage(PrintJobInfo& info)
{
    info.m_bMorePages = info.GetMaxPage() != UNKNOWN_PAGE_COUNT || info.m_nPage == FIRST_PAGE;
}

// Runs before any record exists: this file makes every record.
[[maybe_unused]] const bool g_basePageRuleGiven =
    (CView::SetBasePageRule(&UnknownLengthPrintsOnePage), true);
} // namespace

PrintJobInfo::PrintJobInfo()
    : m_pDialog(std::make_unique<CPrintDialog>(false, PRINT_JOB_DIALOG_FLAGS, nullptr))
{
    SetMinPage(FIRST_PAGE);
    SetMaxPage(UNKNOWN_PAGE_COUNT);
}

// The device-mode and device-names blocks belong to the application and stay.
PrintJobInfo::~PrintJobInfo()
{
    // The members still exist while this body runs, so the dialog's record can be read and
    // cleared.
    if (HDC dc = PrinterDC())
    {
        DeleteDC(dc);
        SetPrinterDC(nullptr);
    }
}

UINT PrintJobInfo::GetMinPage() const
{
    return m_pDialog->m_pd.nMinPage;
}
UINT PrintJobInfo::GetMaxPage() const
{
    return m_pDialog->m_pd.nMaxPage;
}
UINT PrintJobInfo::GetFromPage() const
{
    return m_pDialog->m_pd.nFromPage;
}
UINT PrintJobInfo::GetToPage() const
{
    return m_pDialog->m_pd.nToPage;
}
void PrintJobInfo::SetMinPage(UINT page)
{
    // The record stores page numbers in 16 bits; UNKNOWN_PAGE_COUNT (0xFFFF) is the largest value
    // that fits.
    m_pDialog->m_pd.nMinPage = static_cast<WORD>(page);
}
void PrintJobInfo::SetMaxPage(UINT page)
{
    m_pDialog->m_pd.nMaxPage = static_cast<WORD>(page);
}
void PrintJobInfo::SetFromPage(UINT page)
{
    m_pDialog->m_pd.nFromPage = static_cast<WORD>(page);
}
void PrintJobInfo::SetToPage(UINT page)
{
    m_pDialog->m_pd.nToPage = static_cast<WORD>(page);
}

HDC PrintJobInfo::PrinterDC() const
{
    return m_pDialog->m_pd.hDC;
}
void PrintJobInfo::SetPrinterDC(HDC dc)
{
    m_pDialog->m_pd.hDC = dc;
}
bool PrintJobInfo::PrintsToFile() const
{
    return (m_pDialog->m_pd.Flags & PD_PRINTTOFILE) != 0;
}
