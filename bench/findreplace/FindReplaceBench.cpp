// Find Next without a match and Replace All with 10,000 matches on a text of the
// largest size, in one run: Quillpad.exe and Wine's notepad, both driven from
// outside with the end-to-end driver the way a user works them, and Quillpad's
// view alone inside this process.
//
// Run it with bench/find-replace, which builds it and gives it a Wine prefix. The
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
#include "bench/BenchSupport.h"
#include "doc/Document.h"
#include "doc/MultiDocTemplate.h"
#include "doc/QuillpadDoc.h"
#include "res/Resource.h"
#include "text/FindReplaceState.h"
#include "text/QuillpadView.h"
#include "text/TextConstants.h"
#include "text/TextSearch.h"
#include "ui/ChildFrm.h"
#include "ui/Commands.h"
#include "ui/MDIFrameWnd.h"

namespace
{
constexpr int MATCHES = 10000;
constexpr int LOOP_MATCHES = 100;
constexpr int AGAIN_ROUNDS = 4;
constexpr const char* ABSENT = "zebra";
constexpr const char* NEEDLE = "quill";
constexpr const char* REPLACEMENT = "plume";
constexpr UINT LINE_LENGTH = 78; // and CR LF
constexpr DWORD REPLACE_ALL_TIMEOUT_MS = 5 * 60 * 1000;
// notepad's Search and Replace commands, as its menu bar lists them.
constexpr UINT NOTEPAD_FIND = 0x120;
constexpr UINT NOTEPAD_REPLACE = 0x122;

CBenchApp theBenchApp;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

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

bool WriteText(const std::string& path, const std::string& text)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
    return written == text.size();
}

struct Figures
{
    double findFirst = 0;
    double findAgain = 0;
    double replaceAll = 0;
    size_t replaced = 0;
    std::string note;
};

// ---- the view inside this process ----

struct InProcessFigures
{
    Figures view;
    double everyCandidate = 0;
    double loopPerMatch = 0;
};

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
                                  const std::string& loopPath)
{
    InProcessFigures figures;
    CEditView* view = OpenView(app, path);
    if (!view)
        return figures;
    view->SetSelection(0, 0);
    double start = 1000.0 * NowSeconds();
    view->OnFindRequest(ABSENT, true, false);
    figures.view.findFirst = 1000.0 * NowSeconds() - start;
    std::vector<double> again;
    for (int round = 0; round < AGAIN_ROUNDS; ++round)
    {
        start = 1000.0 * NowSeconds();
        view->OnFindRequest(ABSENT, true, false);
        again.push_back(1000.0 * NowSeconds() - start);
    }
    figures.view.findAgain = Median(again);
    figures.everyCandidate = EveryCandidateSearch(view);

    start = 1000.0 * NowSeconds();
    view->OnReplaceAllRequest(NEEDLE, REPLACEMENT, false);
    figures.view.replaceAll = 1000.0 * NowSeconds() - start;
    figures.view.replaced = Count(TextOf(view->m_hWnd), REPLACEMENT);
    view->GetDocument()->SetModified(false);
    view->GetDocument()->CloseDocument();

    CEditView* loopView = OpenView(app, loopPath);
    if (!loopView)
        return figures;
    loopView->SetSelection(0, 0);
    loopView->OnFindRequest(NEEDLE, true, false);
    FindReplaceState().strReplace = REPLACEMENT;
    start = 1000.0 * NowSeconds();
    loopView->ReplaceAllByLoop();
    figures.loopPerMatch = (1000.0 * NowSeconds() - start) / LOOP_MATCHES;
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

Figures MeasureDriven(const Program& program, const std::string& path)
{
    Figures figures;
    e2e::QuillpadDriver app(program.exe);
    app.start({path});
    app.sync();
    app.command(program.findCommand);
    HWND dialog = app.waitForDialog();
    SetBox(dialog, edt1, ABSENT);
    figures.findFirst = FindNextWithoutMatch(app, program, dialog);
    std::vector<double> again;
    for (int round = 0; round < AGAIN_ROUNDS; ++round)
        again.push_back(FindNextWithoutMatch(app, program, dialog));
    figures.findAgain = Median(again);
    app.pressButton(dialog, IDCANCEL);

    app.command(program.replaceCommand);
    dialog = app.waitForDialog();
    SetBox(dialog, edt1, NEEDLE);
    SetBox(dialog, edt2, REPLACEMENT);
    double start = 1000.0 * NowSeconds();
    app.clickButton(dialog, psh2);
    figures.note = WaitUntilIdle(app, start);
    figures.replaceAll = 1000.0 * NowSeconds() - start;
    if (figures.note.empty())
        figures.replaced = Count(e2e::windowText(EditOf(app)), REPLACEMENT);
    app.kill();
    return figures;
}

Figures MeasureDrivenSafely(const Program& program, const std::string& path)
{
    try
    {
        return MeasureDriven(program, path);
    }
    catch (const std::exception& e)
    {
        Figures failed;
        failed.note = std::string("could not be driven: ") + e.what();
        return failed;
    }
}

// ---- report ----

FILE* g_report = stdout;

void Row(const char* what, double ours, double theirs, const std::string& note = "")
{
    std::fprintf(g_report, "%-30s %10.1f ms %12.1f ms %8.1f  %s\n", what, ours, theirs,
                 ours > 0 ? theirs / ours : 0.0, note.c_str());
}

void Report(const Figures& quillpad, const Figures& notepad, const InProcessFigures& inside)
{
    std::fprintf(g_report,
                 "%u bytes in lines of %u characters; %d lines begin with \"%s\", "
                 "none holds \"%s\".\n",
                 TEXT_LIMIT, LINE_LENGTH, MATCHES, NEEDLE, ABSENT);
    std::fprintf(g_report, "Both programs driven from outside: press the button, wait until "
                           "the program answers again.\n\n");
    std::fprintf(g_report, "%-30s %13s %15s %8s\n", "", "Quillpad", "notepad", "notepad/Quillpad");
    Row("Find Next, no match, first", quillpad.findFirst, notepad.findFirst);
    Row("Find Next, no match, again", quillpad.findAgain, notepad.findAgain,
        "(notepad: until its box shows)");
    Row("Replace All, 10,000 matches", quillpad.replaceAll, notepad.replaceAll, notepad.note);
    std::fprintf(g_report, "%-30s %10zu %15zu\n", "  matches replaced", quillpad.replaced,
                 notepad.replaced);
    if (!quillpad.note.empty())
        std::fprintf(g_report, "Quillpad: %s\n", quillpad.note.c_str());

    std::fprintf(g_report, "\nThe view alone, in this process:\n");
    std::fprintf(g_report,
                 "  Find Next, no match: first %.1f ms, again %.1f ms; comparing every "
                 "candidate instead: %.1f ms\n",
                 inside.view.findFirst, inside.view.findAgain, inside.everyCandidate);
    std::fprintf(g_report,
                 "  Replace All, 10,000 matches: %.1f ms (%zu replaced); one replacement "
                 "per match instead: %.1f ms each, %.0f s for 10,000\n",
                 inside.view.replaceAll, inside.view.replaced, inside.loopPerMatch,
                 inside.loopPerMatch * MATCHES / 1000.0);
}

std::string TempPath(const char* name)
{
    char folder[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, folder);
    return std::string(folder) + name;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && !(g_report = std::fopen(argv[1], "w")))
        return 1;
    CWinApp& app = *CWinApp::Current();
    app.PlatformInit(GetModuleHandleA(nullptr), nullptr, "", SW_SHOWNORMAL);
    app.PrepareApplication();
    auto* frame = new CMDIFrameWnd;
    if (!frame->BuildFrame(RES_MAIN_FRAME, FRAME_DEFAULT_STYLE, nullptr, nullptr))
        return 1;
    ShowWindow(frame->m_hWnd, SW_SHOW);
    app.m_pMainWnd = frame;
    app.AddTemplate(new CMultiDocTemplate(RES_TEXT_TYPE, &CQuillpadDoc::classInfo,
                                          &CChildFrame::classInfo, &CQuillpadView::classInfo));

    const std::string path = TempPath("quillpad-find-bench.txt");
    const std::string loopPath = TempPath("quillpad-find-bench-loop.txt");
    const std::string text = MakeText(MATCHES);
    if (Count(text, NEEDLE) != MATCHES || Count(text, ABSENT) != 0 || !WriteText(path, text) ||
        !WriteText(loopPath, MakeText(LOOP_MATCHES)))
    {
        std::printf("cannot write the sample texts to %s\n", path.c_str());
        return 1;
    }

    Figures quillpad =
        MeasureDrivenSafely({e2e::defaultExePath(), CMD_EDIT_FIND, CMD_EDIT_REPLACE, false}, path);
    Figures notepad =
        MeasureDrivenSafely({"notepad.exe", NOTEPAD_FIND, NOTEPAD_REPLACE, true}, path);
    InProcessFigures inside = MeasureInProcess(app, path, loopPath);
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
