// The in-process breakdown of the driven benchmark (bench/driven): the
// program's own classes in this process beside the platform doing the same job
// with nothing around it, for opening, laying out pages, turning preview pages
// and the idle pass. Every round runs each contender once in turn
// (interleaved); each figure is the median (and the minimum) of the rounds.
// What a user waits for is measured from outside by bench/driven; these rows
// say where inside the program the time goes.
//
// Run it with bench/run. Arguments: the report file, the number of rounds, and
// optionally the rows to run (any of open,random,pages,preview,idle).

#include <windows.h>

#include <commdlg.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchApplication.h"
#include "bench/BenchSupport.h"
#include "bench/BenchTexts.h"
#include "bench/floor/FloorFiles.h"
#include "doc/DocManager.h"
#include "doc/Document.h"
#include "doc/MultiDocTemplate.h"
#include "text/QuillpadDoc.h"
#include "print/PreviewView.h"
#include "print/PrintJobInfo.h"
#include "res/Resource.h"
#include "text/EditView.h"
#include "text/QuillpadView.h"
#include "text/TextConstants.h"
#include "ui/ChildFrm.h"
#include "res/Commands.h"
#include "ui/MainFrm.h"
#include "base/UiConstants.h"

namespace
{
// MeasureIdlePass writes and opens this many files. The row title in main spells out "ten", so a
// change here needs one there too.
constexpr int DOCUMENTS_FOR_IDLE = 10;
constexpr UINT DEEP_PAGE = 400;
constexpr double DISPLAY_FRAME_MS = 1000.0 / 60.0;
constexpr const char* FLOOR_CHILD_CLASS = "QuillpadBenchFloorChild";

CBenchApp theBenchApp;
BenchArguments g_arguments;
// A reference, not a copy: ReadBenchArguments replaces the report pointer at the start of main,
// and whatever is printed through this name follows it.
FILE*& g_report = g_arguments.report;

// Row names match whole between commas. With "open,idle", the search for ",idle," in ",open,idle,"
// succeeds; a space after the comma, as in "open, idle", would keep idle from matching.
bool Wanted(const char* row)
{
    return g_arguments.Wanted(row);
}

// Dispatches until the queue is empty, as the message loop does before its idle pass.
void PumpToIdle()
{
    MSG msg;
    // Does not wait: PeekMessage returns zero as soon as nothing is pending. It also hands out
    // WM_PAINT once other messages are done, so callers that time a pump include the repaints.
    // Messages go straight to the window procedures, without PreTranslateMessage.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// The message loop's turn after input: pending messages, its two idle steps, their paints.
void RunToIdle(CWinApp& app)
{
    PumpToIdle();
    app.DoIdleWork(0);
    app.DoIdleWork(1);
    PumpToIdle();
}

size_t LineBreaks(const std::string& text)
{
    size_t breaks = 0;
    // Two pairs cannot overlap, so the search goes on two characters further: "\r\n\r\n" is found
    // at 0 and at 2 and counts as two.
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        ++breaks;
    return breaks;
}

// ---- the program's classes in this process ----

struct Session
{
    CWinApp& app;
    CMainFrame* frame;
    // As the probe's view reported it in Session_Open. Null stands for the system font, in the
    // answer to WM_GETFONT as in WM_SETFONT.
    HFONT viewFont = nullptr;
    // Left and top are zero; right and bottom are the outer width and height of the program's
    // view, edge included.
    RECT viewArea = {};
};

// Returns only after the idle steps and their paints, so a clock read around this call covers
// them. A null document may be passed on to ViewOf and CloseInQuillpad.
CDocument* OpenInQuillpad(Session& session, const std::string& path)
{
    CDocument* document = session.app.OpenDocumentByPath(path.c_str());
    RunToIdle(session.app);
    return document;
}

void CloseInQuillpad(Session& session, CDocument* document)
{
    if (!document)
        return;
    // Marked unmodified first, so that closing finds no changes to ask about; a question would
    // stand in the middle of a timed round.
    document->SetModified(false);
    document->CloseDocument();
    RunToIdle(session.app);
}

// The cast is not checked at run time: it relies on the first view being an edit view.
// MeasurePreview therefore has to call this before it switches to the preview.
CEditView* ViewOf(CDocument* document)
{
    return document ? static_cast<CEditView*>(document->FirstView()) : nullptr;
}

// ---- the platform alone, in this process ----

// A word-wrapping edit control of the view's style, size and font.
HWND CreateFloorEdit(const Session& session, HWND parent, int width, int height)
{
    HWND edit = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "",
                                (EDIT_CONTROL_STYLE & WRAPPING_STYLE_MASK) & ~WS_BORDER, 0, 0,
                                width, height, parent, nullptr, nullptr, nullptr);
    // The font is set while the control is still empty, and callers hand over the text afterwards.
    // With the text already in place, a new font would make the control wrap all of it a second
    // time.
    SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(session.viewFont), FALSE);
    SendMessageA(edit, EM_LIMITTEXT, TEXT_LIMIT, 0);
    SetViewTabStops(edit);
    return edit;
}

// The client area, not the window, has to have the view's size. For 800 by 600, a frame of 8 and a
// top of 31 give the rectangle (-8, -31, 808, 608), so the window is created 816 by 639.
HWND CreateFloorParent(const Session& session)
{
    RECT outer = session.viewArea;
    AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0);
    return CreateWindowA("STATIC", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                         outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                         nullptr, nullptr);
}

// Keeps the edit control filling the child. A WM_SIZE that arrives before the control exists finds
// no child window and changes nothing. WM_SIZE still goes on to DefMDIChildProc, which needs it to
// handle maximized children.
LRESULT CALLBACK FloorChildProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SIZE)
        if (HWND edit = GetWindow(window, GW_CHILD))
            MoveWindow(edit, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
    return DefMDIChildProcA(window, message, wParam, lParam);
}

void RegisterFloorChild()
{
    WNDCLASSA child = {};
    child.lpfnWndProc = FloorChildProc;
    child.hInstance = GetModuleHandleA(nullptr);
    child.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
    // A system colour index plus one stands for that colour's brush, so there is no brush to
    // create or delete.
    child.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    child.lpszClassName = FLOOR_CHILD_CLASS;
    RegisterClassA(&child);
}

// ---- rows ----

struct OpenFigures
{
    // Three rows for one and the same opening in Quillpad, each beside a floor that does more of
    // the platform's work. The goal is shown on the first row alone.
    explicit OpenFigures(const std::string& measure, const char* goal)
    {
        bare.measure = measure;
        bare.floorName = "bare word-wrapping EDIT";
        bare.goal = goal;
        window.measure = "  the same";
        window.floorName = "EDIT in a new maximized MDI child";
        document.measure = "  the same";
        document.floorName = "that child taking the document menu, then its caption once loaded";
    }

    TableRow bare;
    TableRow window;
    TableRow document; // measured when asDocumentWindow
    // To be set before MeasureOpen. Left false, the document row gets Quillpad's samples but none
    // for its floor, and main does not print it.
    bool asDocumentWindow = false;
};

// The text in a new maximized MDI child of the program's frame. As a document
// window, the platform's whole share of one: the child also takes the document
// menu, and the caption that names it only once the file is read.
double OpenInFloorChild(Session& session, const std::string& path, bool asDocumentWindow)
{
    CMDIFrameWnd* frame = session.frame;
    // Fetched before the clock starts. The template list must not be empty; ShowFrameForText has
    // added the text template by then.
    HMENU documentMenu =
        CWinApp::Current()->m_pDocumentManager->m_templateList.front()->SharedMenu();
    const char* caption = "quillpad-bench.txt";
    double start = NowMs();
    HLOCAL block = ReadIntoBlock(path);
    HWND child = CreateMaximizedChild(frame->m_hWndMDIClient, FLOOR_CHILD_CLASS,
                                      asDocumentWindow ? "" : caption);
    if (asDocumentWindow)
    {
        frame->SetMdiMenu(documentMenu, frame->FindWindowMenu(documentMenu));
        // A changed menu does not show until the menu bar is drawn again, and that drawing belongs
        // to the measured share.
        DrawMenuBar(frame->m_hWnd);
    }
    RECT area;
    GetClientRect(child, &area);
    HWND edit = CreateFloorEdit(session, child, area.right, area.bottom);
    HandOver(edit, block);
    if (asDocumentWindow)
        SetWindowTextA(child, caption);
    // Only messages are pumped inside the timing. The program's own idle steps are no part of the
    // platform's floor, so RunToIdle waits until the elapsed time is taken.
    PumpToIdle();
    double elapsed = NowMs() - start;
    // An MDI child is closed through its client window, not with DestroyWindow; the edit control
    // goes with it.
    SendMessageA(frame->m_hWndMDIClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(child), 0);
    if (asDocumentWindow)
    {
        // Puts the frame's default menu back, so that the next round starts from the same state.
        // The document menu belongs to the template and is not destroyed here.
        frame->SetMdiMenu(frame->m_hMenuDefault, nullptr);
        DrawMenuBar(frame->m_hWnd);
    }
    RunToIdle(session.app);
    return elapsed;
}

void MeasureOpen(Session& session, const std::string& path, int rounds, OpenFigures& rows,
                 TableRow* closing)
{
    // Made once, outside the timing: the bare floor pays for the edit control and its text, not
    // for a window around it.
    HWND parent = CreateFloorParent(session);
    for (int round = 0; round < rounds; ++round)
    {
        double start = NowMs();
        CDocument* document = OpenInQuillpad(session, path);
        double opened = NowMs();
        // One opening is measured per round and entered in all three rows, so their ratios differ
        // only by the floor.
        rows.bare.quillpad.Add(opened - start);
        rows.window.quillpad.Add(opened - start);
        rows.document.quillpad.Add(opened - start);
        CloseInQuillpad(session, document);
        // Runs from the end of opening to the end of the idle steps after closing. A null closing
        // row means that nobody asked for this figure.
        if (closing)
            closing->quillpad.Add(NowMs() - opened);

        start = NowMs();
        HLOCAL block = ReadIntoBlock(path);
        HWND edit =
            CreateFloorEdit(session, parent, session.viewArea.right, session.viewArea.bottom);
        HandOver(edit, block);
        PumpToIdle();
        opened = NowMs();
        rows.bare.floor.Add(opened - start);
        DestroyWindow(edit);
        PumpToIdle();
        if (closing)
            closing->floor.Add(NowMs() - opened);

        rows.window.floor.Add(OpenInFloorChild(session, path, false));
        if (rows.asDocumentWindow)
            rows.document.floor.Add(OpenInFloorChild(session, path, true));
        // back() is the sample this round has just added. The document floor may have none, and
        // back() on an empty vector is undefined, hence the zero.
        std::printf("open round %d: Quillpad %.0f ms, bare EDIT %.0f ms, MDI child %.0f ms, "
                    "as a document window %.0f ms\n",
                    round + 1, rows.bare.quillpad.values.back(), rows.bare.floor.values.back(),
                    rows.window.floor.values.back(),
                    rows.asDocumentWindow ? rows.document.floor.values.back() : 0.0);
        std::fflush(stdout);
    }
    DestroyWindow(parent);
}

// PD_RETURNDEFAULT fetches the default printer without showing the dialog. Returns null when there
// is none; otherwise the caller owns the context and has to delete it.
HDC DefaultPrinterContext()
{
    PRINTDLGA dialog = {};
    dialog.lStructSize = sizeof(dialog);
    dialog.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
    if (!PrintDlgA(&dialog))
        return nullptr;
    // PrintDlg allocates both blocks for the caller to free; the device context stays valid
    // without them.
    if (dialog.hDevMode)
        GlobalFree(dialog.hDevMode);
    if (dialog.hDevNames)
        GlobalFree(dialog.hDevNames);
    return dialog.hDC;
}

// Each line measured once, as wide as the page: what laying out the pages must at least ask.
void MeasureEveryCharacterOnce(HDC printer, const char* text)
{
    int width = GetDeviceCaps(printer, HORZRES);
    for (const char* line = text; *line;)
    {
        const char* end = line;
        while (*end && *end != '\r')
            ++end;
        for (const char* piece = line; piece < end;)
        {
            int fit = 0;
            SIZE size;
            // Sets fit to the number of characters that go into the width, and the next piece
            // starts there. If 30 fit, a line of 70 takes three calls: 30, 30 and 10.
            GetTextExtentExPointA(printer, piece, static_cast<int>(end - piece), width, &fit,
                                  nullptr, &size);
            // Moves on by at least one character, even when none fits or the call fails and leaves
            // fit at zero; otherwise the loop would never end.
            piece += fit > 0 ? fit : 1;
        }
        // Steps over the CR LF pair. At the terminating zero it stays put, which ends the outer
        // loop.
        line = *end ? end + 2 : end;
    }
}

// Returns the page count of the last round. Zero means no printer or no view, and main then skips
// the preview measurement as well.
UINT MeasurePagination(Session& session, const std::string& path, int rounds, TableRow& row)
{
    HDC printer = DefaultPrinterContext();
    if (!printer)
        return 0;
    CDocument* document = OpenInQuillpad(session, path);
    CEditView* view = ViewOf(document);
    UINT pages = 0;
    for (int round = 0; view && round < rounds; ++round)
    {
        PrintJobInfo info;
        CAttachedDC dc(printer, true);
        double start = NowMs();
        view->BeginJob(&dc, info);
        // A page number far beyond the text makes PreparePage lay out all pages on the way;
        // m_aPageStart then holds one entry per page. It is read before EndJob, while the job is
        // still open.
        info.m_nPage = 0xFFFF;
        view->PreparePage(&dc, &info);
        pages = static_cast<UINT>(view->m_aPageStart.size());
        view->EndJob(&dc, info);
        row.quillpad.Add(NowMs() - start);

        start = NowMs();
        {
            // The inner scope ends the access before the clock is read, so obtaining and giving
            // back the text both count.
            TextAccess access(view);
            MeasureEveryCharacterOnce(printer, access.Text());
        }
        row.floor.Add(NowMs() - start);
    }
    CloseInQuillpad(session, document);
    DeleteDC(printer);
    return pages;
}

// The pane's identifier alone does not tell a preview from another view, so the class is checked
// before the cast. Null when the preview did not open.
CPreviewView* PreviewIn(CFrameWnd* frame)
{
    CWnd* pane = CWnd::FromHandlePermanent(GetDlgItem(frame->m_hWnd, WID_CLIENT_PANE));
    return pane && pane->IsKindOf(&CPreviewView::classInfo) ? static_cast<CPreviewView*>(pane)
                                                            : nullptr;
}

void MeasurePreview(Session& session, const std::string& path, int rounds, TableRow& row)
{
    CDocument* document = OpenInQuillpad(session, path);
    CEditView* view = ViewOf(document);
    if (!view)
        return;
    CFrameWnd* frame = view->GetParentFrame();
    SendMessageA(session.frame->m_hWnd, WM_COMMAND, CMD_FILE_PRINT_PREVIEW, 0);
    RunToIdle(session.app);
    CPreviewView* preview = PreviewIn(frame);
    if (!preview)
    {
        CloseInQuillpad(session, document);
        return;
    }
    // The jump to the deep page and its repaint happen before the first clock reading, so the
    // samples hold single page turns only.
    preview->GoToPage(DEEP_PAGE, true);
    UpdateWindow(preview->m_hWnd);
    RunToIdle(session.app);
    HWND next = GetDlgItem(GetDlgItem(frame->m_hWnd, WID_PREVIEW_BAR), CMD_PREVIEW_NEXT);
    for (int round = 0; round < rounds; ++round)
    {
        double start = NowMs();
        // BM_CLICK acts as a press and release of the button, so the whole command path is timed.
        // Nothing turns back between rounds: each click goes on from the page the last one
        // reached.
        SendMessageA(next, BM_CLICK, 0, 0);
        UpdateWindow(preview->m_hWnd);
        RunToIdle(session.app);
        row.quillpad.Add(NowMs() - start);
    }
    SendMessageA(session.frame->m_hWnd, WM_COMMAND, CMD_PREVIEW_CLOSE, 0);
    RunToIdle(session.app);
    CloseInQuillpad(session, document);
}

// One idle update pass of the program with one and with ten documents open.
void MeasureIdlePass(Session& session, const std::string& text, int rounds, TableRow& one,
                     TableRow& ten)
{
    std::vector<std::string> paths;
    for (int i = 0; i < DOCUMENTS_FOR_IDLE; ++i)
    {
        paths.push_back(TempPath("quillpad-bench-" + std::to_string(i) + ".txt"));
        WriteBytes(paths.back(), text);
    }
    for (int round = 0; round < rounds; ++round)
    {
        std::vector<CDocument*> documents;
        for (const std::string& path : paths)
        {
            documents.push_back(OpenInQuillpad(session, path));
            // Samples are taken with the first document open and again with all of them; the
            // counts between are only steps on the way.
            if (documents.size() != 1 && documents.size() != paths.size())
                continue;
            double start = NowMs();
            // OpenInQuillpad has already run the idle steps, so this pass measures the recurring
            // cost and not the work left over from opening.
            session.app.DoIdleWork(0);
            (documents.size() == 1 ? one : ten).quillpad.Add(NowMs() - start);
        }
        for (CDocument* document : documents)
            CloseInQuillpad(session, document);
    }
    for (const std::string& path : paths)
        DeleteFileA(path.c_str());
}

bool Session_Open(Session& session)
{
    auto* frame = new CMainFrame;
    if (!ShowFrameForText(session.app, frame))
        return false;
    // Set only once the frame is built. On failure the frame has deleted itself and the session
    // keeps its null pointer.
    session.frame = frame;
    // The view's font and size, so that the floor's control lays out the same text alike.
    CDocument* probe = session.app.OpenDocumentByPath(TempPath("quillpad-bench.txt").c_str());
    if (CEditView* view = ViewOf(probe))
    {
        session.viewFont = reinterpret_cast<HFONT>(SendMessageA(view->m_hWnd, WM_GETFONT, 0, 0));
        GetClientRect(view->m_hWnd, &session.viewArea);
        RECT outer;
        GetWindowRect(view->m_hWnd, &outer);
        // GetClientRect has left the origin at zero; the outer size then replaces the client size,
        // because CreateWindowEx takes outer sizes. A view from (10, 50) to (810, 650) gives 800
        // by 600.
        session.viewArea.right = outer.right - outer.left;
        session.viewArea.bottom = outer.bottom - outer.top;
    }
    CloseInQuillpad(session, probe);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (!ReadBenchArguments(argc, argv, g_arguments))
        return 1;
    const int rounds = g_arguments.rounds;
    CWinApp& app = *CWinApp::Current();
    PrepareBenchApplication(app);
    RegisterFloorChild();

    const std::string lines = LinesText();
    const std::string path = TempPath("quillpad-bench.txt");
    const std::string randomPath = TempPath("quillpad-bench-random.txt");
    const std::string randomText = RandomText();
    if (!WriteBytes(path, lines) || !WriteBytes(randomPath, randomText))
    {
        std::printf("cannot write the sample texts to %s\n", path.c_str());
        return 1;
    }
    // The sample file must already be written here, because Session_Open opens it as its probe.
    Session session{app, nullptr, nullptr, {}};
    if (!Session_Open(session))
        return 1;

    std::fprintf(g_report,
                 "In process: %u-byte texts, lines of 70 characters or random non-zero bytes; "
                 "%d interleaved rounds; median (minimum).\n\n",
                 TEXT_LIMIT, rounds);
    PrintTableHeader(g_report);

    if (Wanted("open"))
    {
        OpenFigures open("open 1 MB of lines to idle, text shown", "");
        open.asDocumentWindow = true;
        MeasureOpen(session, path, rounds, open, nullptr);
        PrintTableRow(g_report, open.bare);
        PrintTableRow(g_report, open.window);
        PrintTableRow(g_report, open.document);
    }

    if (Wanted("random"))
    {
        OpenFigures random("open 1 MB of random non-zero bytes (" +
                               std::to_string(LineBreaks(randomText)) + " line breaks)",
                           "");
        TableRow randomClose("  closing it");
        randomClose.floorName = "destroying the bare EDIT";
        MeasureOpen(session, randomPath, rounds, random, &randomClose);
        PrintTableRow(g_report, random.bare);
        PrintTableRow(g_report, random.window);
        PrintTableRow(g_report, randomClose);
    }

    UINT pages = 0;
    if (Wanted("pages") || Wanted("preview"))
    {
        TableRow pagination("lay out every page of 1 MB for print");
        pagination.floorName = "every character measured once";
        // The preview row needs the page count too. When only that row is wanted, a single round
        // is enough to get it.
        pages = MeasurePagination(session, path, Wanted("pages") ? rounds : 1, pagination);
        if (pages)
        {
            pagination.measure += " (" + std::to_string(pages) + " pages)";
            pagination.goal = "<= 500 ms";
            pagination.verdict = Verdict(pagination.quillpad.Median() <= 500.0);
        }
        else
            pagination.goal = "no printer: not measured";
        if (Wanted("pages"))
            PrintTableRow(g_report, pagination);
    }

    if (Wanted("preview"))
    {
        TableRow preview("preview Next Page, repaint and idle pass, page " +
                         std::to_string(DEEP_PAGE));
        // The number is cut, not rounded: "16.666667" becomes "16.6".
        preview.floorName =
            "one display frame " + std::to_string(DISPLAY_FRAME_MS).substr(0, 4) + " ms";
        if (pages)
        {
            MeasurePreview(session, path, rounds, preview);
            preview.goal = "<= 16 ms";
            // The median of no samples is 0.0, which would pass as met; a preview that never
            // opened must not.
            preview.verdict =
                Verdict(!preview.quillpad.Empty() && preview.quillpad.Median() <= 16.0);
        }
        else
            preview.goal = "no printer: not measured";
        PrintTableRow(g_report, preview);
    }

    if (Wanted("idle"))
    {
        TableRow one("one idle update pass, one 1 MB document");
        TableRow ten("one idle update pass, ten 1 MB documents");
        MeasureIdlePass(session, lines, rounds, one, ten);
        PrintTableRow(g_report, one);
        PrintTableRow(g_report, ten);
    }

    // Cleared before the frame is destroyed, so that the application does not keep a pointer to a
    // window that is gone.
    app.m_pMainWnd = nullptr;
    session.frame->DestroyWindowObject();
    DeleteFileA(path.c_str());
    DeleteFileA(randomPath.c_str());
    app.PlatformTerm();
    // Only a file that ReadBenchArguments opened is closed; standard output is left to the
    // runtime.
    if (g_report != stdout)
        std::fclose(g_report);
    return 0;
}
