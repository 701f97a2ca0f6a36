// The printing hooks every view has, and the print command.
#include "text/View.h"

#include "app/MessageFormat.h"
#include "app/WinApp.h"
#include "print/PrintConstants.h"
#include "print/PrintDialog.h"
#include "print/PrintJob.h"
#include "print/PrintJobInfo.h"
#include "print/PrinterSelection.h"
#include "res/Resource.h"
#include "text/EditView.h"

// A view of unknown length prints one page.
void CView::PreparePage(CDC*, PrintJobInfo* info)
{
    // A null record means the call prepares a context for painting, where there are no pages to
    // count.
    if (info)
        info->m_bMorePages = info->GetMaxPage() != UNKNOWN_PAGE_COUNT || info->m_nPage == FIRST_PAGE;
}

void CView::Draw(CDC*) {}

bool CView::PrepareJob(PrintJobInfo&) { return true; }

void CView::BeginJob(CDC*, PrintJobInfo&) {}

void CView::RenderPage(CDC* dc, PrintJobInfo&) { Draw(dc); }

void CView::EndJob(CDC*, PrintJobInfo&) {}

// A preview ends like a print job, so a view that frees its resources in EndJob needs no override
// here.
void CView::EndPreview(CDC* dc, PrintJobInfo& info, POINT, CPreviewView*) { EndJob(dc, info); }

// Returns false when the user cancels or no printer context can be had; the page range may have
// been changed by then.
bool CView::DoPreparePrinting(PrintJobInfo& info)
{
    CWinApp* app = CWinApp::Current();
    CPrinterSelection printers(*app);
    if (info.GetMaxPage() < info.GetMinPage())
        info.SetMaxPage(info.GetMinPage());
    if (info.m_bForPreview || info.m_bNoPrompt)
    {
        // A context already present is kept, and neither the defaults nor the dialog are
        // consulted.
        if (!info.PrinterDC())
        {
            if (!printers.LoadPrinterDefaults(info.m_pDialog->m_pd) &&
                printers.RunPrintDialog(*info.m_pDialog) != IDOK)
                return false;
            // Asked again because the steps above may have supplied a context; one is made only if
            // they did not.
            if (!info.PrinterDC() && !info.m_pDialog->MakePrinterDC())
                return false;
        }
        // Preview and unprompted printing take the full range, even if the fallback dialog was
        // shown.
        info.SetFromPage(info.GetMinPage());
        info.SetToPage(info.GetMaxPage());
    }
    else
    {
        info.SetFromPage(info.GetMinPage());
        info.SetToPage(info.GetMaxPage());
        if (printers.RunPrintDialog(*info.m_pDialog) != IDOK)
            return false;
    }
    // Confirming the dialog is not enough: without a device context there is nothing to print on.
    if (!info.PrinterDC())
        return false;
    info.m_nPagesShown = static_cast<UINT>(app->m_nNumPreviewPages);
    info.m_strPageStatus = LoadResourceString(STR_PREVIEW_PAGE_STATUS);
    return true;
}

void CView::OnPrintCommand()
{
    // The command id is the low word of the message's wParam; it alone tells direct printing from
    // printing with a prompt.
    bool direct = LOWORD(CurrentMessage().wParam) == CMD_FILE_PRINT_DIRECT;
    // Text typed in another window of the document is printed too.
    if (m_pOwnerDoc)
        CEditView::BringViewsInStep(m_pOwnerDoc);
    CPrintJob(*this).Run(direct);
}
