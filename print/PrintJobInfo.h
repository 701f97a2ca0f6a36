#pragma once

#include <windows.h>

#include <memory>
#include <string>

class CPrintDialog;

// One print job or one preview: the page range (kept in the dialog's record),
// the page being worked on and its printable area.
struct PrintJobInfo
{
    PrintJobInfo();
    ~PrintJobInfo();
    PrintJobInfo(const PrintJobInfo&) = delete;
    PrintJobInfo& operator=(const PrintJobInfo&) = delete;

    // Its record holds the printer context once prepared.
    std::unique_ptr<CPrintDialog> m_pDialog;
    bool m_bForPreview = false;
    bool m_bNoPrompt = false;
    bool m_bMorePages = true;    // PreparePage clears it when page m_nPage does not exist
    UINT m_nPage = 1;            // counted from 1
    UINT m_nPagesShown = 0;      // preview only
    std::string m_strPageStatus; // preview only: status-text format
    RECT m_rectPage = {};        // printable area in the context's logical units

    UINT GetMinPage() const;
    UINT GetMaxPage() const;
    UINT GetFromPage() const;
    UINT GetToPage() const;
    void SetMinPage(UINT page);
    void SetMaxPage(UINT page);
    void SetFromPage(UINT page);
    void SetToPage(UINT page);

    HDC PrinterDC() const;
    void SetPrinterDC(HDC dc);
    bool PrintsToFile() const;
};
