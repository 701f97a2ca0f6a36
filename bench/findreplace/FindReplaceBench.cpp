// The in-process breakdown of Find Next and Replace All on a text of the
// largest size: Quillpad's view alone inside this process, beside the least
// the platform must do (one pass over the buffer; a bare control taking the
// replaced text as a new block). What a user waits for is measured from
// outside by bench/driven.
//
// bench/run builds it and runs it (row "breakdown") in a Wine prefix of its own.
// The figures go to the file named by the first argument, else to the output.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/WinApp.h"
#include "bench/BenchApplication.h"
#include "bench/BenchSupport.h"
#include "bench/BenchTexts.h"
#include "bench/floor/FloorFiles.h"
#include "doc/Document.h"
#include "doc/MultiDocTemplate.h"
#include "text/QuillpadDoc.h"
#include "res/Resource.h"
#include "text/FindReplaceState.h"
#include "text/QuillpadView.h"
#include "text/TextConstants.h"
#include "text/TextSearch.h"
#include "ui/ChildFrm.h"
#include "res/Commands.h"
#include "ui/MDIFrameWnd.h"

namespace
{
constexpr int LOOP_MATCHES = 100;
constexpr const char* ABSENT = "zebra";

// Being global, it is constructed before main runs; main reaches the application through
// CWinApp::Current().
CBenchApp theBenchApp;

struct Figures
{
    Samples find;
    Samples replaceAll;
    size_t replaced = 0;
};

// ---- the view inside this process ----

struct InProcessFigures
{
    Figures view;
    Samples scan;
    Samples takeText;
    double everyCandidate = 0;
    // Average milliseconds over the LOOP_MATCHES replacements; stays 0 if the loop text could not
    // be opened.
    double loopPerMatch = 0;
};

// The least a Replace All must have the control do: take the replaced text in
// a new block (cheaper for the control than one replacement of it all), in a bare
// control of the view's style, size and font.
Samples TakeReplacedText(CEditView* view, const std::string& before, const std::string& after,
                         int rounds)
{
    Samples samples;
    RECT area;
    GetWindowRect(view->m_hWnd, &area);
    // The extra 40 and 60 pixels leave room for the window's frame and caption, so the control
    // inside can have the view's full size and wrap at the same width.
    HWND parent = CreateWindowA("STATIC", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                area.right - area.left + 40, area.bottom - area.top + 60, nullptr,
                                nullptr, nullptr, nullptr);
    HWND edit = CreateWindowExA(
        WS_EX_CLIENTEDGE, "EDIT", "", (EDIT_CONTROL_STYLE & WRAPPING_STYLE_MASK) & ~WS_BORDER, 0, 0,
        area.right - area.left, area.bottom - area.top, parent, nullptr, nullptr, nullptr);
    // Font and tab stops decide where lines wrap, so they are set before any text goes in.
    SendMessageA(edit, WM_SETFONT, SendMessageA(view->m_hWnd, WM_GETFONT, 0, 0), FALSE);
    SendMessageA(edit, EM_LIMITTEXT, TEXT_LIMIT, 0);
    SetViewTabStops(edit);
    for (int round = 0; round < rounds; ++round)
    {
        // Filling the control with the old text happens before the clock starts; allocating,
        // copying and handing over the new text is what gets timed.
        SetWindowTextA(edit, before.c_str());
        double start = NowMs();
        HLOCAL block = LocalAlloc(LMEM_MOVEABLE, after.size() + 1);
        memcpy(LocalLock(block), after.c_str(), after.size() + 1);
        LocalUnlock(block);
        // From here the control owns the block, so it is not freed here. HandOver frees the block
        // the control held before, which in this case contains the old text.
        HandOver(edit, block);
        samples.Add(NowMs() - start);
    }
    DestroyWindow(parent);
    return samples;
}

// The least a search must do: one pass over the control's buffer.
double PlainScan(CEditView* view)
{
    double start = NowMs();
    TextAccess access(view);
    // Volatile keeps the compiler from dropping a search whose result is not used. As ABSENT does
    // not occur, strstr reads up to the terminating zero.
    volatile bool found = strstr(access.Text(), ABSENT) != nullptr;
    (void)found;
    return NowMs() - start;
}

// The plain loop without the filter: every candidate goes to the comparison.
double EveryCandidateSearch(CEditView* view)
{
    double start = 1000.0 * NowSeconds();
    TextAccess access(view);
    const char* text = access.Text();
    size_t length = strlen(text), m = strlen(ABSENT);
    std::string candidate;
    // Written as p + m <= length because length - m would wrap around for a text shorter than the
    // word: with length 3 and m 5 the loop simply does not run.
    for (size_t p = 0; p + m <= length; ++p)
    {
        // The comparison takes a zero-terminated string, so each candidate is copied out; assign
        // reuses the string's storage from one position to the next.
        candidate.assign(text + p, m);
        if (CompareAsUser(candidate.c_str(), ABSENT, false) == 0)
            break;
    }
    return 1000.0 * NowSeconds() - start;
}

// Returns nullptr if the document cannot be opened. The cast is unchecked, so the path must open
// as a document whose first view is a CEditView.
CEditView* OpenView(CWinApp& app, const std::string& path)
{
    CDocument* document = app.OpenDocumentByPath(path.c_str());
    return document ? static_cast<CEditView*>(document->FirstView()) : nullptr;
}

std::string TextOf(HWND edit)
{
    // One byte more than the length, because GetWindowTextA counts the terminating zero in the
    // buffer size. Its return value leaves the zero out, and the resize cuts it off again.
    std::string text(static_cast<size_t>(GetWindowTextLengthA(edit)) + 1, '\0');
    text.resize(
        static_cast<size_t>(GetWindowTextA(edit, text.data(), static_cast<int>(text.size()))));
    return text;
}

// Needs the frame from main to be up, as the documents open as windows of this process. If a
// document cannot be opened, it returns what was measured so far and the remaining figures stay
// empty or zero.
InProcessFigures MeasureInProcess(CWinApp& app, const std::string& path,
                                  const std::string& loopPath, int rounds)
{
    InProcessFigures figures;
    CEditView* view = OpenView(app, path);
    if (!view)
        return figures;
    view->SetSelection(0, 0);
    for (int round = 0; round < rounds; ++round)
    {
        double start = NowMs();
        view->OnFindRequest(ABSENT, true, false);
        figures.view.find.Add(NowMs() - start);
        figures.scan.Add(PlainScan(view));
    }
    figures.everyCandidate = EveryCandidateSearch(view);

    const std::string before = TextOf(view->m_hWnd);
    std::string after;
    for (int round = 0; round < rounds; ++round)
    {
        // The first round uses the view left open by the searches. Later rounds open the file
        // again, since each round closes its document and the file still holds the needles.
        if (round > 0 && !(view = OpenView(app, path)))
            return figures;
        double start = NowMs();
        view->OnReplaceAllRequest(NEEDLE, REPLACEMENT, false);
        figures.view.replaceAll.Add(NowMs() - start);
        after = TextOf(view->m_hWnd);
        // Has to come before the document is closed, because the bare control copies its size and
        // font from the view's window.
        if (round + 1 == rounds)
            figures.takeText = TakeReplacedText(view, before, after, rounds);
        view->GetDocument()->SetModified(false);
        view->GetDocument()->CloseDocument();
    }
    figures.view.replaced = Count(after, REPLACEMENT);

    CEditView* loopView = OpenView(app, loopPath);
    if (!loopView)
        return figures;
    loopView->SetSelection(0, 0);
    loopView->OnFindRequest(NEEDLE, true, false);
    // ReplaceAllByLoop takes no arguments: the find request above sets up the search, and the
    // replacement is put into the shared state by hand, both before the clock starts.
    FindReplaceState().strReplace = REPLACEMENT;
    double start = NowMs();
    loopView->ReplaceAllByLoop();
    figures.loopPerMatch = (NowMs() - start) / LOOP_MATCHES;
    loopView->GetDocument()->SetModified(false);
    loopView->GetDocument()->CloseDocument();
    return figures;
}

// ---- report ----

FILE* g_report = stdout;

void Report(const InProcessFigures& inside)
{
    TableRow viewFind("in process: Find Next without a match, the view alone");
    viewFind.quillpad = inside.view.find;
    viewFind.floorName = "one strstr over the buffer";
    viewFind.floor = inside.scan;
    PrintTableRow(g_report, viewFind);
    TableRow viewReplace("in process: Replace All, 10,000 matches, the view alone");
    viewReplace.quillpad = inside.view.replaceAll;
    viewReplace.floorName = "a bare EDIT taking the replaced text as a new block";
    viewReplace.floor = inside.takeText;
    PrintTableRow(g_report, viewReplace);

    std::fprintf(g_report,
                 "\nFind and replace: %u bytes in lines of %u characters; %d lines begin with "
                 "\"%s\", none holds \"%s\". Matches replaced by the view alone: %zu. "
                 "Comparing every candidate instead of filtering them: %.1f ms. One "
                 "replacement per match instead of one for all: %.1f ms each, %.0f s for "
                 "10,000.\n",
                 TEXT_LIMIT, WORDS_LINE_LENGTH, MATCHES, NEEDLE, ABSENT, inside.view.replaced,
                 inside.everyCandidate, inside.loopPerMatch,
                 inside.loopPerMatch * MATCHES / 1000.0);
}

} // namespace

int main(int argc, char** argv)
{
    BenchArguments arguments;
    if (!ReadBenchArguments(argc, argv, arguments))
        return 1;
    g_report = arguments.report;
    const int rounds = arguments.rounds;
    CWinApp& app = *CWinApp::Current();
    CMDIFrameWnd* frame = StartWithTextFrame(app);
    if (!frame)
        return 1;

    const std::string path = TempPath("quillpad-find-bench.txt");
    const std::string loopPath = TempPath("quillpad-find-bench-loop.txt");
    const std::string text = WordsText(MATCHES, NEEDLE);
    if (Count(text, NEEDLE) != MATCHES || Count(text, ABSENT) != 0 || !WriteBytes(path, text) ||
        !WriteBytes(loopPath, WordsText(LOOP_MATCHES, NEEDLE)))
    {
        std::printf("cannot write the sample texts to %s\n", path.c_str());
        return 1;
    }

    InProcessFigures inside = MeasureInProcess(app, path, loopPath, rounds);
    Report(inside);

    app.m_pMainWnd = nullptr;
    frame->DestroyWindowObject();
    DeleteFileA(path.c_str());
    DeleteFileA(loopPath.c_str());
    app.PlatformTerm();
    if (g_report != stdout)
        std::fclose(g_report);
    return 0;
}
