/*
 * Prints a view's pages to a printer or a file. Run gets the printer and page range through the
 * view's PrepareJob, asks for a path when the job goes to a file, and hands over to Print, which
 * starts the spooler document and lets PrintPages loop over the pages. Two scope objects clean up
 * when Print is left: one ends the view's job and re-enables the main window, the other aborts an
 * unfinished document. Cancel arrives through the shared m_bPrintCancelled, which the abort
 * callback reads while it pumps messages.
 */
#include "print/PrintJob.h"

#include "base/MessageFormat.h"
#include "base/Platform.h"
#include "print/PrintServices.h"
#include "doc/Document.h"
#include "doc/FileDialog.h"
#include "print/DC.h"
#include "print/PrintConstants.h"
#include "print/PrintDialog.h"
#include "print/PrinterBlocks.h"
#include "print/PrinterSelection.h"
#include "print/PrintingDialog.h"
#include "res/Resource.h"
#include "doc/View.h"
#include "ui/FrameWnd.h"

#include <memory>

namespace
{
constexpr DWORD PRINT_FILE_DIALOG_FLAGS = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;

HWND MainWindow()
{
    CWnd* main = CAppServices::Current()->GetMainWindow();
    return main ? main->m_hWnd : nullptr;
}

void EnableMainWindow(bool enable)
{
    if (HWND main = MainWindow())
        EnableWindow(main, enable);
}

// Expects minPage <= maxPage, which DoPreparePrinting establishes. With a range of 2 to 8, page 1
// becomes 2, page 12 becomes 8 and page 5 stays.
UINT ClampPage(UINT page, UINT minPage, UINT maxPage)
{
    return page < minPage ? minPage : page > maxPage ? maxPage : page;
}

// The stretch from the view's BeginJob to its EndJob, with the main window
// disabled and the progress box up; it ends also when a page throws.
class JobInProgress
{
public:
    JobInProgress(CView& view, CDC& dc, PrintJobInfo& info) : m_view(view), m_dc(dc), m_info(info)
    {
        m_view.BeginJob(&m_dc, m_info);
        // The abort procedure has to be set before StartDocA, so Print builds this object first.
        SetAbortProc(m_dc.m_hDC, PrintAbortCallback);
        EnableMainWindow(false);
        m_pProgress = std::make_unique<CPrintingDialog>(&view);
    }
    ~JobInProgress() { End(); }
    JobInProgress(const JobInProgress&) = delete;
    JobInProgress& operator=(const JobInProgress&) = delete;

    CPrintingDialog& Progress() { return *m_pProgress; }

    // The main window comes back before the box goes, so it gets the activation.
    void End()
    {
        // A null m_pProgress marks the job as ended. After a failed start Print calls End itself
        // and the destructor calls it again, so EndJob must not run twice.
        if (!m_pProgress)
            return;
        EnableMainWindow(true);
        m_view.EndJob(&m_dc, m_info);
        m_pProgress->DestroyWindowObject();
        m_pProgress.reset();
    }

private:
    CView& m_view;
    CDC& m_dc;
    PrintJobInfo& m_info;
    std::unique_ptr<CPrintingDialog> m_pProgress;
};

// A started print document: aborted unless it is finished.
class SpooledDocument
{
public:
    explicit SpooledDocument(HDC dc) : m_hDC(dc) {}
    ~SpooledDocument()
    {
        if (m_hDC)
            AbortDoc(m_hDC);
    }
    SpooledDocument(const SpooledDocument&) = delete;
    SpooledDocument& operator=(const SpooledDocument&) = delete;

    bool Finish()
    {
        bool ended = EndDoc(m_hDC) > 0;
        // Cleared even when EndDoc fails, so the destructor does not call AbortDoc after EndDoc.
        m_hDC = nullptr;
        return ended;
    }

private:
    HDC m_hDC;
};
} // namespace

BOOL CALLBACK PrintAbortCallback(HDC, int)
{
    CPrintServices* app = CPrintServices::Current();
    MSG msg;
    // PM_NOREMOVE only looks: the message stays queued for PumpMessage to fetch and dispatch.
    // Dispatching is what lets a click on Cancel set the flag, so the flag is tested again before
    // each message.
    while (!CPrintingDialog::m_bPrintCancelled && PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
    {
        if (!app->PumpMessage())
        {
            // The main loop must still see the quit once the job has ended.
            PostQuitMessage(app->QuitCode());
            return FALSE;
        }
    }
    return !CPrintingDialog::m_bPrintCancelled;
}

bool DoPreparePrinting(PrintJobInfo& info)
{
    CPrintServices* app = CPrintServices::Current();
    CPrinterSelection printers(*app);
    // An inverted range such as 5 to 3 becomes 5 to 5, so at least one page remains.
    if (info.GetMaxPage() < info.GetMinPage())
        info.SetMaxPage(info.GetMinPage());
    if (info.m_bForPreview || info.m_bNoPrompt)
    {
        if (!info.PrinterDC())
        {
            // The print dialog is only a fallback here, shown when the printer defaults cannot be
            // loaded.
            if (!printers.LoadPrinterDefaults(info.m_pDialog->m_pd) &&
                printers.RunPrintDialog(*info.m_pDialog) != IDOK)
                return false;
            // Loading the defaults may leave the record without a device context, so one is made
            // from its device blocks.
            if (!info.PrinterDC() && !info.m_pDialog->MakePrinterDC())
                return false;
        }
        info.SetFromPage(info.GetMinPage());
        info.SetToPage(info.GetMaxPage());
    }
    else
    {
        // Set before the dialog runs, so that it opens with the whole range and the user's choice
        // can replace it.
        info.SetFromPage(info.GetMinPage());
        info.SetToPage(info.GetMaxPage());
        if (printers.RunPrintDialog(*info.m_pDialog) != IDOK)
            return false;
    }
    if (!info.PrinterDC())
        return false;
    info.m_nPagesShown = static_cast<UINT>(app->PreviewPageCount());
    info.m_strPageStatus = LoadResourceString(STR_PREVIEW_PAGE_STATUS);
    return true;
}

void CPrintJob::Run(bool direct)
{
    if (direct)
    {
        if (!TakeShellPrinter())
        {
            CAppServices::Current()->MessageBoxById(STR_PRINT_START_FAILED);
            return;
        }
        // Makes DoPreparePrinting take the branch that shows no dialog while the defaults can be
        // loaded.
        m_info.m_bNoPrompt = true;
    }
    if (!m_view.PrepareJob(m_info))
        return;
    std::string outputPath;
    if (m_info.PrintsToFile() && !AskOutputPath(outputPath))
        return;
    Print(DocumentName(), outputPath);
}

// A print-to request names its printer; other direct prints use the kept one.
bool CPrintJob::TakeShellPrinter()
{
    HDC dc = nullptr;
    // False means that no printer was requested, which is no failure: the job goes on without a
    // context and PrepareJob has to supply one. Only a requested printer whose context is null
    // makes this method return false.
    if (!CPrintServices::Current()->MakeShellPrinterContext(dc))
        return true;
    m_info.SetPrinterDC(dc);
    return dc != nullptr;
}

bool CPrintJob::AskOutputPath(std::string& path)
{
    std::string extension = LoadResourceString(STR_PRINT_FILE_EXT);
    std::string fileName = LoadResourceString(STR_PRINT_FILE_NAME);
    std::string filter = LoadResourceString(STR_PRINT_FILE_FILTER);
    std::string title = LoadResourceString(STR_PRINT_FILE_TITLE);
    CFileDialog dialog(false, extension.c_str(), fileName.c_str(), PRINT_FILE_DIALOG_FLAGS,
                       filter.c_str(), nullptr);
    dialog.m_ofn.lpstrTitle = title.c_str();
    if (dialog.DoModal() != IDOK)
        return false;
    path = dialog.m_ofn.lpstrFile;
    return true;
}

std::string CPrintJob::DocumentName() const
{
    std::string name;
    if (CDocument* document = m_view.GetDocument())
        name = document->m_strTitle;
    else if (CFrameWnd* frame = m_view.GetParentFrame())
        name = frame->GetText();
    if (name.size() > MAX_JOB_NAME)
        name.resize(MAX_JOB_NAME);
    return name;
}

std::string CPrintJob::PortLine(const std::string& outputPath) const
{
    if (outputPath.empty())
        return FormatMessageId(STR_PRINT_ON_PORT, {m_info.m_pDialog->PortName().c_str()});
    char title[PORT_FILE_TITLE_BUFFER] = {};
    // Reduces the path to its file name for the progress box; title stays an empty string if the
    // call fails.
    GetFileTitleA(outputPath.c_str(), title, sizeof(title));
    return FormatMessageId(STR_PRINT_TO_FILE, {title});
}

void CPrintJob::Print(const std::string& documentName, const std::string& outputPath)
{
    DOCINFOA docInfo = {};
    docInfo.cbSize = sizeof(docInfo);
    docInfo.lpszDocName = documentName.c_str();
    // A null output name sends the document to the device context's own port.
    docInfo.lpszOutput = outputPath.empty() ? nullptr : outputPath.c_str();

    CAttachedDC dc(m_info.PrinterDC(), true);
    // Declaration order matters: locals are destroyed in reverse, so an unfinished document is
    // aborted first, then the view's EndJob runs while dc still exists.
    JobInProgress job(m_view, dc, m_info);
    CPrintingDialog& progress = job.Progress();
    progress.SetItemText(CTL_PRINTING_DOCUMENT, documentName.c_str());
    progress.SetItemText(CTL_PRINTING_PRINTER, m_info.m_pDialog->DeviceName().c_str());
    progress.SetItemText(CTL_PRINTING_PORT, PortLine(outputPath).c_str());
    if (progress.m_hWnd)
    {
        ShowWindow(progress.m_hWnd, SW_SHOW);
        UpdateWindow(progress.m_hWnd);
    }

    if (StartDocA(dc.m_hDC, &docInfo) == SP_ERROR)
    {
        // Ends the job before the message box, so the main window is enabled again and the
        // progress box is gone. The progress reference is dead from here on.
        job.End();
        CAppServices::Current()->MessageBoxById(STR_PRINT_START_FAILED);
        return;
    }
    SpooledDocument spooled(dc.m_hDC);
    // If a page fails or is cancelled, Finish is skipped and the destructor of spooled aborts the
    // document.
    if (PrintPages(dc, progress) && spooled.Finish())
        CPrintServices::Current()->NoteShellPrintDone();
}

// False after an error or Cancel: the document is then aborted.
bool CPrintJob::PrintPages(CDC& dc, CPrintingDialog& progress)
{
    UINT minPage = m_info.GetMinPage();
    UINT maxPage = m_info.GetMaxPage();
    UINT end = ClampPage(m_info.GetToPage(), minPage, maxPage);
    UINT start = ClampPage(m_info.GetFromPage(), minPage, maxPage);
    // A range may run backwards: from 5 to 3 gives step -1 and end 2, so pages 5, 4 and 3 are
    // printed. From 3 to 5 gives end 6.
    int step = start <= end ? 1 : -1;
    // With an unknown length end stays at 0xFFFF, and the loop normally stops when PreparePage
    // leaves m_bMorePages false.
    if (end != UNKNOWN_PAGE_COUNT)
        end += step; // the first page not printed
    std::string pageFormat = LoadResourceString(STR_PRINT_PAGE_NUMBER);

    for (m_info.m_nPage = start; m_info.m_nPage != end; m_info.m_nPage += step)
    {
        m_view.PreparePage(&dc, &m_info);
        if (!m_info.m_bMorePages)
            break;
        char pageText[PAGE_TEXT_BUFFER];
        wsprintfA(pageText, pageFormat.c_str(), m_info.m_nPage);
        progress.SetItemText(CTL_PRINTING_PAGE, pageText);
        m_info.m_rectPage = dc.PrintableArea();
        if (StartPage(dc.m_hDC) < 0)
            return false;
        // StartPage can reset the context's attributes on some Windows versions, so PreparePage
        // runs again to restore its settings before the page is drawn.
        if (Platform().version4)
            m_view.PreparePage(&dc, &m_info);
        m_view.RenderPage(&dc, m_info);
        // Calling the callback directly handles waiting messages and notices Cancel after each
        // page, even if the system did not call it during the page.
        if (EndPage(dc.m_hDC) < 0 || !PrintAbortCallback(dc.m_hDC, 0))
            return false;
    }
    return true;
}
