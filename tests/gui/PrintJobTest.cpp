// Print jobs of a text document in-process, on the cups-pdf printer "PDF" that
// ./test sets up: the Print dialog answered, printing to a file (PostScript from
// the platform's driver), the progress box and its Cancel button.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLineInfo.h"
#include "res/Resource.h"
#include "tests/gui/GuiSupport.h"
#include "tests/gui/MdiFixture.h"
#include "tests/support/TestPrinter.h"
#include "tests/support/TextFiles.h"
#include "print/PrintJob.h"
#include "print/PrintJobInfo.h"
#include "text/EditView.h"
#include "base/Exception.h"

namespace
{
// Controls of the platform's Print dialog.
constexpr int PRINT_TO_FILE_BOX = 0x410;
// Clicked before the two page boxes are filled, so that the dialog takes the typed range and not
// the whole document.
constexpr int PAGES_CHOICE = 0x422;
constexpr int FROM_PAGE_BOX = 0x480;
constexpr int TO_PAGE_BOX = 0x481;
constexpr int FILE_NAME_BOX = 0x47C;

std::string Lines(int count)
{
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += "Line " + std::to_string(i) + "\r\n";
    return text;
}

// PostScript pages as the driver marks them.
int PostScriptPages(const std::string& path)
{
    std::string bytes = ReadFileBytes(path);
    int pages = 0;
    // The colon belongs to the search text: it keeps a "%%Pages:" comment with the total from
    // being counted as a page.
    for (size_t at = bytes.find("%%Page:"); at != std::string::npos;
         at = bytes.find("%%Page:", at + 1))
        ++pages;
    return pages;
}

// A piece of text the driver drew at one place of a page.
struct PrintedRun
{
    // The two numbers in front of moveto. LinesOf takes a smaller y as higher on the page.
    int x;
    int y;
    std::string text;
};
using PrintedPage = std::vector<PrintedRun>;

// The platform's PostScript driver draws each run after "x y moveto" glyph by
// glyph ("/H glyphshow"); a page ends with showpage.
std::vector<PrintedPage> PrintedText(const std::string& path)
{
    // Names for glyphs that are not single letters; a letter's glyph name is the letter itself.
    // The no-break space is read as a plain space, so comparisons need not care which of the two
    // was drawn.
    static const std::map<std::string, char> named = {
        {"space", ' '}, {"uni00A0", ' '}, {"zero", '0'},  {"one", '1'}, {"two", '2'},
        {"three", '3'}, {"four", '4'},    {"five", '5'},  {"six", '6'}, {"seven", '7'},
        {"eight", '8'}, {"nine", '9'},    {"period", '.'}};
    // One page is open from the start, so the first run has a place to go. Each showpage opens
    // another, which leaves one too many at the end: two showpage lines make three entries, and
    // the pop_back below brings them to two.
    std::vector<PrintedPage> pages(1);
    std::istringstream lines(ReadFileBytes(path));
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream words(line);
        std::string first, second, third;
        words >> first >> second >> third;
        // The digit test keeps std::stoi away from words that are not numbers, where it would
        // throw. Since third was read, first cannot be empty here.
        if (third == "moveto" && std::isdigit(static_cast<unsigned char>(first[0])))
            pages.back().push_back({std::stoi(first), std::stoi(second), ""});
        else if (second == "glyphshow" && first.size() > 1 && !pages.back().empty())
        {
            // Drops the leading slash. The branch is entered only when a moveto has already opened
            // a run on this page, so the back() calls below have something to refer to. A name
            // that is neither one letter nor in the table adds '?', which makes a text comparison
            // fail visibly instead of losing a character.
            std::string name = first.substr(1);
            auto known = named.find(name);
            pages.back().back().text += name.size() == 1       ? name[0]
                                        : known != named.end() ? known->second
                                                               : '?';
        }
        else if (first == "showpage")
            pages.emplace_back();
    }
    // Removes the page opened by the last showpage. A file without showpage therefore gives no
    // pages at all.
    pages.pop_back();
    return pages;
}

// The page's lines from top to bottom, each the texts of its runs from left to right.
std::vector<std::string> LinesOf(PrintedPage page)
{
    // Runs of one line must lie side by side for the loop below, which starts a new line whenever
    // y changes. The page is a copy, so the caller's runs keep the order in which they were drawn.
    std::sort(page.begin(), page.end(),
              [](const PrintedRun& a, const PrintedRun& b)
              { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    std::vector<std::string> lines;
    for (size_t i = 0; i < page.size(); ++i)
    {
        if (i == 0 || page[i].y != page[i - 1].y)
            lines.emplace_back();
        // Nothing is put between runs: "abc" and "After" at the same y become "abcAfter", whatever
        // gap the page shows.
        lines.back() += page[i].text;
    }
    return lines;
}

// Searches in drawing order and matches only at the start of a run. The pointer refers into page,
// so it holds only as long as that vector is neither changed nor replaced; null means that no run
// matches.
const PrintedRun* RunStartingWith(const PrintedPage& page, const std::string& text)
{
    for (const PrintedRun& run : page)
        if (run.text.rfind(text, 0) == 0)
            return &run;
    return nullptr;
}

// What the job wrote into its progress box, seen as the texts are set.
struct Progress
{
    std::string document;
    std::string printer;
    std::string port;
    std::vector<std::string> pages;
    // Starts as true and is combined with each page's state, so one page during which the main
    // window was enabled turns it false for good. With no pages it stays true and proves nothing,
    // so it is checked together with the page list.
    bool mainDisabled = true;
};

// A hook procedure gets no pointer of the caller's, so the running test reaches it through these
// globals. Null means that nothing is recorded.
Progress* g_progress = nullptr;
HWND g_main = nullptr;
// The page text at which the hook presses Cancel. TearDown clears it, or the next test's job would
// be cancelled too.
std::string g_cancelAt;

// A WH_CALLWNDPROC hook sees a sent message before the target window does, so every text is caught
// even if the next one replaces it at once. Controls are told apart by ID, and texts set in other
// controls fall through the switch.
LRESULT CALLBACK WatchProgress(int code, WPARAM wParam, LPARAM lParam)
{
    auto* call = reinterpret_cast<CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && call->message == WM_SETTEXT && g_progress)
    {
        std::string text = reinterpret_cast<const char*>(call->lParam);
        HWND box = GetParent(call->hwnd);
        switch (GetDlgCtrlID(call->hwnd))
        {
        case CTL_PRINTING_DOCUMENT:
            g_progress->document = text;
            break;
        case CTL_PRINTING_PRINTER:
            g_progress->printer = text;
            break;
        case CTL_PRINTING_PORT:
            g_progress->port = text;
            break;
        case CTL_PRINTING_PAGE:
            g_progress->pages.push_back(text);
            g_progress->mainDisabled = g_progress->mainDisabled && !IsWindowEnabled(g_main);
            // Posted and not sent: the click waits in the message queue until the job next lets
            // messages through, so the page whose text is being set has already been recorded when
            // Cancel takes effect.
            if (text == g_cancelAt)
                PostMessageA(GetDlgItem(box, IDCANCEL), BM_CLICK, 0, 0);
            break;
        }
    }
    // The hook handle may be null because CallNextHookEx ignores that parameter.
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// How the user fills in the Print dialog.
struct PrintChoice
{
    // Also decides how many dialogs have to be answered: Print and then the file name when true,
    // Print alone when false.
    bool toFile = true;
    // When this is set, toPage must be set as well, because both boxes are then filled.
    const char* fromPage = nullptr; // null: all pages
    const char* toPage = nullptr;
};

class PrintJobTest : public PrintingFixture<MdiFixture>
{
protected:
    void SetUp() override
    {
        PrintingFixture::SetUp();
        // Leaves m_hook null, which is how TearDown knows that nothing below was set up.
        if (IsSkipped())
            return;
        // Needs the main window, so it comes after the base SetUp. The hook is installed last,
        // when the globals it reads are in place.
        g_main = main->m_hWnd;
        g_progress = &m_progress;
        m_hook = SetWindowsHookExA(WH_CALLWNDPROC, WatchProgress, nullptr, GetCurrentThreadId());
    }
    void TearDown() override
    {
        if (!m_hook)
            return;
        // The hook goes first, then the pointer into this fixture, and only then the base takes
        // its windows down, so no late text is written into m_progress.
        UnhookWindowsHookEx(m_hook);
        g_progress = nullptr;
        g_cancelAt.clear();
        PrintingFixture::TearDown();
    }

    // The title is what the progress box names as the document. The text goes straight into the
    // window of the first view, without a file.
    CDocument* Document(const std::string& text, const char* title = "Notes.txt")
    {
        CDocument* document = NewDocument();
        document->ChangeTitle(title);
        SetWindowTextA(document->FirstView()->m_hWnd, text.c_str());
        return document;
    }

    // File > Print, the dialog answered as choice says, then the print file's name given.
    void PrintThroughDialog(const PrintChoice& choice, const std::string& outputPath)
    {
        // Counts answered dialogs: 0 while the Print dialog is awaited, 1 while the file dialog
        // is. The command is sent, not posted, so this method comes back after the command has
        // been handled and the tests can read the results at once.
        int step = 0;
        WithModalWindow([&] { SendMessageA(main->m_hWnd, WM_COMMAND, CMD_FILE_PRINT, 0); },
                        [&](HWND dialog)
                        {
                            // The box is recognised by its page control. It must not count as a
                            // step, or the file name would be typed into it.
                            if (GetDlgItem(dialog, CTL_PRINTING_PAGE))
                                return false; // the progress box
                            if (step == 0)
                                AnswerPrintDialog(dialog, choice);
                            else
                                AnswerFileDialog(dialog, outputPath);
                            // Returning true says that the last expected dialog has been answered:
                            // after two steps for a file, after one otherwise.
                            ++step;
                            return step == (choice.toFile ? 2 : 1);
                        });
    }

    // OK is posted, so this method returns to its caller before the dialog starts to close. The
    // caption is read first, while the window still exists.
    void AnswerPrintDialog(HWND dialog, const PrintChoice& choice)
    {
        m_printDialogCaption = WindowText(dialog);
        // A click toggles the box, so this relies on the dialog opening with it cleared.
        if (choice.toFile)
            SendMessageA(GetDlgItem(dialog, PRINT_TO_FILE_BOX), BM_CLICK, 0, 0);
        if (choice.fromPage)
        {
            SendMessageA(GetDlgItem(dialog, PAGES_CHOICE), BM_CLICK, 0, 0);
            SetDlgItemTextA(dialog, FROM_PAGE_BOX, choice.fromPage);
            SetDlgItemTextA(dialog, TO_PAGE_BOX, choice.toPage);
        }
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    }

    // An empty path stands for the user pressing Cancel. The proposed name has to be read before
    // the box is overwritten.
    void AnswerFileDialog(HWND dialog, const std::string& path)
    {
        m_fileDialogCaption = WindowText(dialog);
        m_proposedFileName = WindowText(GetDlgItem(dialog, FILE_NAME_BOX));
        if (path.empty())
        {
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            return;
        }
        SetDlgItemTextA(dialog, FILE_NAME_BOX, path.c_str());
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    }

    // Both ends are included and the direction follows the arguments: (2, 3) gives "Page 2", "Page
    // 3", and (3, 2) gives them the other way round.
    static std::vector<std::string> PageTexts(int first, int last)
    {
        std::vector<std::string> texts;
        for (int page = first; first <= last ? page <= last : page >= last;
             page += first <= last ? 1 : -1)
            texts.push_back("Page " + std::to_string(page));
        return texts;
    }

    // g_progress points here during a test, so a test that wants a fresh record assigns to it in
    // place.
    Progress m_progress;
    HHOOK m_hook = nullptr;
    std::string m_printDialogCaption;
    std::string m_fileDialogCaption;
    std::string m_proposedFileName;
    ScratchDirectory scratch;
};

TEST_F(PrintJobTest, PrintToFileWritesEveryPageAndShowsWhereTheJobGoes)
{
    const int perPage = LinesPerPrinterPage();
    ASSERT_GT(perPage, 0);
    // One line more than two full pages, which makes three: with 50 lines to a page, 101 lines.
    // The title has 40 characters, so 9 of them are cut from the box.
    Document(Lines(2 * perPage + 1), "A title of forty characters, up to here.");
    std::string output = scratch.Path("out.prn");

    PrintThroughDialog({}, output);

    EXPECT_EQ("Print", m_printDialogCaption);
    EXPECT_EQ("Print to File", m_fileDialogCaption);
    EXPECT_EQ("Output.prn", m_proposedFileName);
    EXPECT_EQ("A title of forty characters, up", m_progress.document)
        << "the spooler takes 31 characters";
    EXPECT_EQ("PDF", m_progress.printer);
    // The box shows the bare file name, not the whole path that was typed.
    EXPECT_EQ("to out.prn", m_progress.port);
    EXPECT_EQ(PageTexts(1, 3), m_progress.pages);
    EXPECT_TRUE(m_progress.mainDisabled) << "no other command may start during the job";
    EXPECT_TRUE(IsWindowEnabled(main->m_hWnd));
    EXPECT_EQ(3, PostScriptPages(output));
    EXPECT_TRUE(app.m_boxes.empty());
}

TEST_F(PrintJobTest, PrintedPagesCarryTheTextAsLaidOut)
{
    const int perPage = LinesPerPrinterPage();
    ASSERT_GT(perPage, 1);
    std::string unbroken(300, 'x');
    // The tab before "Tabbed" and the one after the short "abc" should lead to the same stop. The
    // 300 letters without a space leave no place to wrap between words, so the line has to be
    // split inside the word.
    Document("\tTabbed\r\nabc\tAfter\r\n" + unbroken + "\r\n");
    std::string output = scratch.Path("laid-out.prn");
    PrintThroughDialog({}, output);
    std::vector<PrintedPage> pages = PrintedText(output);
    ASSERT_EQ(1u, pages.size());
    const PrintedRun* tabbed = RunStartingWith(pages[0], "Tabbed");
    const PrintedRun* after = RunStartingWith(pages[0], "After");
    const PrintedRun* abc = RunStartingWith(pages[0], "abc");
    ASSERT_TRUE(tabbed && after && abc);
    EXPECT_EQ(tabbed->x, after->x) << "both stand at the first tab stop";
    EXPECT_GT(after->x, abc->x);
    std::vector<std::string> lines = LinesOf(pages[0]);
    ASSERT_GT(lines.size(), 3u) << "the unbroken line is broken at the page width";
    std::string joined;
    for (size_t i = 2; i < lines.size(); ++i)
        joined += lines[i];
    EXPECT_EQ(unbroken, joined) << "no character of it is lost or repeated";

    // A paragraph that starts on the last line of a page goes on at the top of the next.
    std::string paragraph;
    for (int word = 1; word <= 40; ++word)
        paragraph += (word > 1 ? " word" : "word") + std::to_string(word);
    // The numbered lines take all but the last line of page one, so "word1" lands there and the
    // wrapped rest must follow on page two.
    Document(Lines(perPage - 1) + paragraph, "Paragraph.txt");
    output = scratch.Path("paragraph.prn");
    PrintThroughDialog({}, output);
    pages = PrintedText(output);
    ASSERT_EQ(2u, pages.size());
    std::vector<std::string> first = LinesOf(pages[0]);
    std::vector<std::string> second = LinesOf(pages[1]);
    ASSERT_EQ(static_cast<size_t>(perPage), first.size());
    EXPECT_EQ("Line 1", first.front());
    // The space after "word1" keeps "word10" to "word19" from passing as the first word.
    EXPECT_EQ(0u, first.back().rfind("word1 ", 0)) << first.back();
    std::string printed = first.back();
    // A wrap between words takes the place of one space, so putting a space between the printed
    // lines must restore the paragraph.
    for (const std::string& line : second)
        printed += " " + line;
    EXPECT_EQ(paragraph, printed);
}

TEST_F(PrintJobTest, PageRangesPrintForwardsBackwardsAndStopAtTheLastPage)
{
    const int perPage = LinesPerPrinterPage();
    ASSERT_GT(perPage, 0);
    struct RangeCase
    {
        const char* from;
        const char* to;
        std::vector<std::string> pages;
    };
    // The document has three pages. The second case starts beyond its end page and runs backwards;
    // the third asks for nine and must end at three without a message.
    const RangeCase cases[] = {
        {"2", "3", PageTexts(2, 3)},
        {"3", "2", PageTexts(3, 2)},
        {"2", "9", PageTexts(2, 3)},
    };
    Document(Lines(2 * perPage + 1));
    for (const RangeCase& c : cases)
    {
        // Without the reset, the page texts of the previous case would still be in the list.
        m_progress = {};
        std::string output = scratch.Path(std::string("range-") + c.from + "-" + c.to + ".prn");
        PrintThroughDialog({true, c.from, c.to}, output);
        EXPECT_EQ(c.pages, m_progress.pages) << c.from << " to " << c.to;
        EXPECT_EQ(static_cast<int>(c.pages.size()), PostScriptPages(output))
            << c.from << " to " << c.to;
    }
    EXPECT_TRUE(app.m_boxes.empty());
}

TEST_F(PrintJobTest, CancelInTheProgressBoxEndsTheJobAfterThatPage)
{
    const int perPage = LinesPerPrinterPage();
    ASSERT_GT(perPage, 0);
    // Five pages, so a job that ignored Cancel would clearly go past page 2.
    Document(Lines(5 * perPage));
    std::string output = scratch.Path("cancelled.prn");
    g_cancelAt = "Page 2";

    PrintThroughDialog({}, output);

    EXPECT_EQ(PageTexts(1, 2), m_progress.pages);
    EXPECT_TRUE(IsWindowEnabled(main->m_hWnd)) << "the main window is usable again";
    // Whether the page being printed at the time of the cancel still gets into the file is left
    // open: one or two pages both pass.
    EXPECT_LT(PostScriptPages(output), 3) << "nothing after the cancelled page reaches the file";
    EXPECT_TRUE(app.m_boxes.empty()) << "a cancelled job is not reported";
}

TEST_F(PrintJobTest, CancellingThePrintFileDialogPrintsNothing)
{
    Document("text");
    // The empty path makes AnswerFileDialog press Cancel. The proposed name checked below shows
    // that this dialog was really reached.
    PrintThroughDialog({}, "");
    EXPECT_EQ("Output.prn", m_proposedFileName);
    EXPECT_TRUE(m_progress.pages.empty());
    EXPECT_EQ("", m_progress.document) << "no progress box";
    EXPECT_TRUE(app.m_boxes.empty());
}

TEST_F(PrintJobTest, PrintToAPrinterThatDoesNotExistCannotStart)
{
    Document("text");
    CCommandLineInfo request;
    request.m_nStartupCommand = StartupCommand::StartPrintTo;
    request.m_strPrinter = "No Such Printer";
    request.m_strDriver = "wineps.drv";
    request.m_strPort = "nowhere:";
    // The request lives on this test's stack, so the pointer is taken back right after the
    // command. No dialog is expected, which is why the command is sent without WithModalWindow.
    app.m_pShellRequest = &request;
    SendMessageA(main->m_hWnd, WM_COMMAND, CMD_FILE_PRINT_DIRECT, 0);
    app.m_pShellRequest = nullptr;

    ASSERT_EQ(1u, app.m_boxes.size());
    EXPECT_EQ("Could not start print job.", app.m_boxes[0].text);
    EXPECT_TRUE(m_progress.pages.empty());
}

TEST_F(PrintJobTest, TextTypedInAnotherWindowOfTheDocumentIsPrinted)
{
    const int perPage = LinesPerPrinterPage();
    ASSERT_GT(perPage, 0);
    CDocument* document = Document("short");
    CView* first = document->FirstView();
    SendMessageA(main->m_hWnd, WM_COMMAND, CMD_WINDOW_NEW, 0);
    ASSERT_EQ(2u, document->m_listViews.size());
    HWND typedIn = document->m_listViews[1]->m_hWnd;
    SetWindowTextA(typedIn, Lines(perPage).c_str());
    // A position far past the end puts the caret behind the last character. The typed 'x' then
    // stands on line perPage + 1 and needs a second page.
    SendMessageA(typedIn, EM_SETSEL, 0x7FFFFFFF, 0x7FFFFFFF);
    SendMessageA(typedIn, WM_CHAR, 'x', 1);
    // Brings the first window to the front again, so the job starts from the view that was not
    // typed in.
    SendMessageA(main->m_hWndMDIClient, WM_MDIACTIVATE,
                 reinterpret_cast<WPARAM>(GetParent(first->m_hWnd)), 0);
    std::string output = scratch.Path("in-step.prn");

    PrintThroughDialog({}, output);

    EXPECT_EQ(PageTexts(1, 2), m_progress.pages) << "the first window printed the other's text";
}

// A view whose page output fails, on the test printer.
class FailingPageView : public CView
{
public:
    // Supplies the printer context without a dialog, so the job gets as far as its first page,
    // where RenderPage throws.
    bool PrepareJob(PrintJobInfo& info) override
    {
        info.SetPrinterDC(CreateDCA(nullptr, "PDF", nullptr, nullptr));
        return info.PrinterDC() != nullptr;
    }
    void RenderPage(CDC*, PrintJobInfo&) override { ThrowUserException(); }
    void EndJob(CDC*, PrintJobInfo&) override { m_bEnded = true; }

    bool m_bEnded = false;
};

TEST_F(PrintJobTest, APageThatThrowsEndsTheJobAndGivesTheMainWindowBack)
{
    FailingPageView view;
    bool thrown = false;
    try
    {
        CPrintJob(view).Run(false);
    }
    catch (CException* e)
    {
        // Compares addresses: it must be the one shared exception object, passed on by the job and
        // not replaced by another. Being shared, it is not deleted here.
        thrown = e == CUserException::Instance();
    }
    EXPECT_TRUE(thrown);
    EXPECT_TRUE(view.m_bEnded) << "the view's job state is cleaned up";
    EXPECT_TRUE(IsWindowEnabled(main->m_hWnd));
}
} // namespace
