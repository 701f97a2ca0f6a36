#pragma once

#include <windows.h>

#include "doc/DocServices.h"

// What printing asks of the application: the printer it keeps, the preview's
// page count it keeps between previews, the printer a print-to start names,
// and its message loop while the platform prints.
class CPrintServices : public CDocServices
{
public:
    // The application installs itself as CAppServices; it is all of them.
    static CPrintServices* Current()
    {
        return dynamic_cast<CPrintServices*>(CAppServices::Current());
    }

    virtual HGLOBAL& KeptDevMode() = 0;
    virtual HGLOBAL& KeptDevNames() = 0;
    virtual int PreviewPageCount() const = 0;
    virtual void SetPreviewPageCount(int pages) = 0;
    // False when the start names no printer; else true with the printer's
    // context in dc, null when it cannot be made.
    virtual bool MakeShellPrinterContext(HDC& dc) = 0;
    // The start's document reached the printer.
    virtual void NoteShellPrintDone() = 0;
    // One message of the loop; false once the loop has taken WM_QUIT, whose
    // code QuitCode then gives.
    virtual bool PumpMessage() = 0;
    virtual int QuitCode() const = 0;
};
