// Find Next without a match and Replace All with 10,000 matches on a text of the
// largest size, in one run: Quillpad.exe and Wine's notepad, both driven from
// outside with the end-to-end driver the way a user works them, and Quillpad's
// view alone inside this process.
//
// bench/run builds it and runs it (rows "find") in a Wine prefix of its own. The
// figures go to the file named by the first argument, else to the output.

#include <windows.h>

#include <dlgs.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "Driver.h"
#include "app/WinApp.h"
#include "bench/BenchApplication.h"
#include "bench/BenchSupport.h"
#include "bench/floor/FloorFiles.h"
#include "doc/Document.h"
#include "doc/MultiDocTemplate.h"
#include "doc/QuillpadDoc.h"
#include "res/Resource.h"
#include "text/FindReplaceState.h"
#include "text/QuillpadView.h"
#include "text/TextConstants.h"
#include "text/TextSearch.h"
#include "ui/ChildFrm.h"
#include "base/Commands.h"
#include "ui/MDIFrameWnd.h"

namespace
{
constexpr int MATCHES = 10000;
constexpr int LOOP_MATCHES = 100;
constexpr const char* ABSENT = "zebra";
constexpr const char* NEEDLE = "quill";
constexpr const char* REPLACEMENT = "plume";
constexpr UINT LINE_LENGTH = 78; // and CR LF
constexpr DWORD REPLACE_ALL_TIMEOUT_MS = 5 * 60 * 1000;
// notepad's Search and Replace commands, as its menu bar lists them.
constexpr UINT NOTEPAD_FIND = 0x120;
constexpr UINT NOTEPAD_REPLACE = 0x122;

CBenchApp theBenchApp;

size_t Count(const std::string& text, const char* what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// English-like lines with some punctuation; needles begin evenly spread lines.
std::string MakeText(int needles)
{
    static const char* const words[] = {
        "the",   "of",     "and",   "to",         "in",    "is",     "you",   "that",  "it",
        "he",    "was",    "for",   "on",         "are",   "as",     "with",  "his",   "they",
        "at",    "be",     "this",  "have",       "from",  "or",     "one",   "had",   "by",
        "word",  "but",    "not",   "what",       "all",   "were",   "we",    "when",  "your",
        "can",   "said",   "there", "use",        "an",    "each",   "which", "she",   "do",
        "how",   "their",  "if",    "will",       "up",    "other",  "about", "out",   "many",
        "then",  "them",   "these", "so",         "some",  "her",    "would", "make",  "like",
        "him",   "into",   "time",  "has",        "look",  "two",    "more",  "write", "go",
        "see",   "number", "no",    "way",        "could", "people", "my",    "than",  "first",
        "water", "don't",  "it's",  "well-known", "day,",  "did.",   "get",   "come",  "made",
        "may",   "part"};
    unsigned seed = 12345;
    auto next = [&seed]
    {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    const UINT lines = TEXT_LIMIT / (LINE_LENGTH + 2);
    std::vector<std::string> text(lines);
    for (std::string& line : text)
    {
        while (line.size() < LINE_LENGTH)
            line += std::string(words[next() % (sizeof words / sizeof *words)]) + " ";
        line.resize(LINE_LENGTH);
    }
    for (int k = 0; k < needles; ++k)
        text[static_cast<size_t>(k) * lines / needles].replace(0, 6, std::string(NEEDLE) + " ");
    std::string all;
    for (const std::string& line : text)
        all += line + "\r\n";
    all.resize(TEXT_LIMIT, '.');
    return all;
}

struct Figures
{
    Samples find;
    Samples replaceAll;
    size_t replaced = 0;
    std::string note;
};

// ---- the view inside this process ----

struct InProcessFigures
{
    Figures view;
    Samples scan;
    Samples takeText;
    double everyCandidate = 0;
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
    HWND parent = CreateWindowA("STATIC", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                area.right - area.left + 40, area.bottom - area.top + 60, nullptr,
                                nullptr, nullptr, nullptr);
    HWND edit = CreateWindowExA(
        WS_EX_CLIENTEDGE, "EDIT", "", (EDIT_CONTROL_STYLE & WRAPPING_STYLE_MASK) & ~WS_BORDER, 0, 0,
        area.right - area.left, area.bottom - area.top, parent, nullptr, nullptr, nullptr);
    SendMessageA(edit, WM_SETFONT, SendMessageA(view->m_hWnd, WM_GETFONT, 0, 0), FALSE);
    SendMessageA(edit, EM_LIMITTEXT, TEXT_LIMIT, 0);
    SetViewTabStops(edit);
    for (int round = 0; round < rounds; ++round)
    {
        SetWindowTextA(edit, before.c_str());
        double start = NowMs();
        HLOCAL block = LocalAlloc(LMEM_MOVEABLE, after.size() + 1);
        memcpy(LocalLock(block), after.c_str(), after.size() + 1);
        LocalUnlock(block);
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
    for (size_t p = 0; p + m <= length; ++p)
    {
        candidate.assign(text + p, m);
        if (CompareAsUser(candidate.c_str(), ABSENT, false) == 0)
            break;
    }
    return 1000.0 * NowSeconds() - start;
}

CEditView* OpenView(CWinApp& app, const std::string& path)
{
    CDocument* document = app.OpenDocumentByPath(path.c_str());
    return document ? static_cast<CEditView*>(document->FirstView()) : nullptr;
}

std::string TextOf(HWND edit)
{
    std::string text(static_cast<size_t>(GetWindowTextLengthA(edit)) + 1, '\0');
    text.resize(
        static_cast<size_t>(GetWindowTextA(edit, text.data(), static_cast<int>(text.size()))));
    return text;
}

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
        if (round > 0 && !(view = OpenView(app, path)))
            return figures;
        double start = NowMs();
        view->OnReplaceAllRequest(NEEDLE, REPLACEMENT, false);
        figures.view.replaceAll.Add(NowMs() - start);
        after = TextOf(view->m_hWnd);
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
    FindReplaceState().strReplace = REPLACEMENT;
    double start = NowMs();
    loopView->ReplaceAllByLoop();
    figures.loopPerMatch = (NowMs() - start) / LOOP_MATCHES;
    loopView->GetDocument()->SetModified(false);
    loopView->GetDocument()->CloseDocument();
    return figures;
}

// ---- programs driven from outside ----

struct Program
{
    std::string exe;
    UINT findCommand;
    UINT replaceCommand;
    bool answersNoMatchWithABox;
};

HWND EditOf(e2e::QuillpadDriver& app)
{
    HWND document = app.activeDocumentWindow();
    return FindWindowExA(document ? document : app.mainWindow(), nullptr, "Edit", nullptr);
}

HWND OtherDialog(e2e::QuillpadDriver& app, HWND dialog)
{
    for (HWND open : app.dialogs())
        if (open != dialog)
            return open;
    return nullptr;
}

void SetBox(HWND dialog, int id, const char* text)
{
    DWORD_PTR result = 0;
    SendMessageTimeoutA(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text),
                        SMTO_ABORTIFHUNG, 2000, &result);
}

// One Find Next from the caret at the start; done when the program is idle again,
// or for notepad when its "could not be found" box is up.
double FindNextWithoutMatch(e2e::QuillpadDriver& app, const Program& program, HWND dialog)
{
    double start = 1000.0 * NowSeconds();
    app.clickButton(dialog, IDOK);
    if (!program.answersNoMatchWithABox)
    {
        app.sync();
        return 1000.0 * NowSeconds() - start;
    }
    HWND box = nullptr;
    app.waitUntil("the no-match box", [&] { return (box = OtherDialog(app, dialog)) != nullptr; });
    double elapsed = 1000.0 * NowSeconds() - start;
    app.pressButton(box, IDOK);
    return elapsed;
}

// Waits out a long Replace All: the program answers again, ends, or runs out of time.
std::string WaitUntilIdle(e2e::QuillpadDriver& app, double start)
{
    for (;;)
    {
        try
        {
            app.sync();
            return "";
        }
        catch (const e2e::DriverError&)
        {
            if (!app.running())
                return "ended (crashed) before answering again";
            if (1000.0 * NowSeconds() - start > REPLACE_ALL_TIMEOUT_MS)
                return "still busy when the benchmark stopped waiting";
        }
    }
}

// One start of the program: Find Next without a match, then one Replace All.
void MeasureDriven(const Program& program, const std::string& path, int finds, Figures& figures)
{
    e2e::QuillpadDriver app(program.exe);
    app.start({path});
    app.sync();
    app.command(program.findCommand);
    HWND dialog = app.waitForDialog();
    SetBox(dialog, edt1, ABSENT);
    for (int round = 0; round < finds; ++round)
        figures.find.Add(FindNextWithoutMatch(app, program, dialog));
    app.pressButton(dialog, IDCANCEL);

    app.command(program.replaceCommand);
    dialog = app.waitForDialog();
    SetBox(dialog, edt1, NEEDLE);
    SetBox(dialog, edt2, REPLACEMENT);
    double start = NowMs();
    app.clickButton(dialog, psh2);
    figures.note = WaitUntilIdle(app, start);
    if (!figures.note.empty())
        return;
    figures.replaceAll.Add(NowMs() - start);
    figures.replaced = Count(e2e::windowText(EditOf(app)), REPLACEMENT);
    app.kill();
}

void MeasureDrivenSafely(const Program& program, const std::string& path, int finds,
                         Figures& figures)
{
    try
    {
        MeasureDriven(program, path, finds, figures);
    }
    catch (const std::exception& e)
    {
        figures.note = std::string("could not be driven: ") + e.what();
    }
}

// ---- report ----

FILE* g_report = stdout;

// Both programs driven from outside, with a goal on Quillpad's median.
void PrintDrivenRow(const char* measure, const Samples& quillpad, const Samples& notepad,
                    double goalMs)
{
    TableRow row(measure);
    row.quillpad = quillpad;
    row.notepad = notepad;
    row.goal = "<= " + std::to_string(static_cast<int>(goalMs)) + " ms";
    row.verdict = Verdict(!quillpad.Empty() && quillpad.Median() <= goalMs);
    PrintTableRow(g_report, row);
}

void Report(const Figures& quillpad, const Figures& notepad, const InProcessFigures& inside)
{
    PrintDrivenRow("Find Next, no match, 1 MB (driven from outside)", quillpad.find, notepad.find,
                   10.0);
    TableRow viewFind("  the view alone, in process");
    viewFind.quillpad = inside.view.find;
    viewFind.floorName = "one strstr over the buffer";
    viewFind.floor = inside.scan;
    PrintTableRow(g_report, viewFind);
    PrintDrivenRow("Replace All, 10,000 matches (driven from outside)", quillpad.replaceAll,
                   notepad.replaceAll, 250.0);
    TableRow viewReplace("  the view alone, in process");
    viewReplace.quillpad = inside.view.replaceAll;
    viewReplace.floorName = "a bare EDIT taking the replaced text as a new block";
    viewReplace.floor = inside.takeText;
    PrintTableRow(g_report, viewReplace);

    std::fprintf(g_report,
                 "\nFind and replace: %u bytes in lines of %u characters; %d lines begin with "
                 "\"%s\", none holds \"%s\". Matches replaced: Quillpad %zu, notepad %zu, the "
                 "view alone %zu. notepad answers a failed search with a box: its figure runs "
                 "until the box shows; it is run once for Replace All.%s%s\n",
                 TEXT_LIMIT, LINE_LENGTH, MATCHES, NEEDLE, ABSENT, quillpad.replaced,
                 notepad.replaced, inside.view.replaced,
                 notepad.note.empty() ? "" : " notepad: ", notepad.note.c_str());
    if (!quillpad.note.empty())
        std::fprintf(g_report, "Quillpad: %s\n", quillpad.note.c_str());
    std::fprintf(g_report,
                 "Comparing every candidate instead of filtering them: %.1f ms. One "
                 "replacement per match instead of one for all: %.1f ms each, %.0f s for "
                 "10,000.\n",
                 inside.everyCandidate, inside.loopPerMatch,
                 inside.loopPerMatch * MATCHES / 1000.0);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && !(g_report = std::fopen(argv[1], "w")))
        return 1;
    int rounds = argc > 2 ? std::max(5, std::atoi(argv[2])) : 5;
    CWinApp& app = *CWinApp::Current();
    CMDIFrameWnd* frame = StartWithTextFrame(app);
    if (!frame)
        return 1;

    const std::string path = TempPath("quillpad-find-bench.txt");
    const std::string loopPath = TempPath("quillpad-find-bench-loop.txt");
    const std::string text = MakeText(MATCHES);
    if (Count(text, NEEDLE) != MATCHES || Count(text, ABSENT) != 0 || !WriteBytes(path, text) ||
        !WriteBytes(loopPath, MakeText(LOOP_MATCHES)))
    {
        std::printf("cannot write the sample texts to %s\n", path.c_str());
        return 1;
    }

    // notepad's Replace All takes minutes: it runs once, Quillpad once a round.
    Figures quillpad, notepad;
    const Program quillpadProgram = {e2e::defaultExePath(), CMD_EDIT_FIND, CMD_EDIT_REPLACE, false};
    const Program notepadProgram = {"notepad.exe", NOTEPAD_FIND, NOTEPAD_REPLACE, true};
    MeasureDrivenSafely(notepadProgram, path, rounds, notepad);
    for (int round = 0; round < rounds; ++round)
        MeasureDrivenSafely(quillpadProgram, path, 1, quillpad);
    InProcessFigures inside = MeasureInProcess(app, path, loopPath, rounds);
    Report(quillpad, notepad, inside);

    app.m_pMainWnd = nullptr;
    frame->DestroyWindowObject();
    DeleteFileA(path.c_str());
    DeleteFileA(loopPath.c_str());
    app.PlatformTerm();
    if (g_report != stdout)
        std::fclose(g_report);
    return 0;
}
