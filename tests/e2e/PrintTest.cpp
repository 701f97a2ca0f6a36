// Printing as the user starts it: File > Print with the Print dialog answered,
// and the command-line starts that print and quit (/p, /pt). Pages go to the
// cups-pdf printer "PDF" that ./test sets up, or to a print file.

#include "E2eFixture.h"
#include "ScratchFolder.h"
#include "tests/support/TestPrinter.h"

#include <commdlg.h>
#include <winspool.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

namespace e2e
{
namespace
{

// Prints a text document from the running program or from the command line and judges the job by
// what it leaves behind: a PostScript file at a chosen path, or a PDF in a shared output folder.
// SetUp builds a name unique to the test, the document is saved under it, and both the search for
// the PDF and the cleanup go by that prefix. For the tests that interrupt a job, a helper starts a
// long one and stops at its progress box.
constexpr int kPrintToFileBox = 0x410;
constexpr int kProgressPageText = 204;
constexpr DWORD kPdfTimeout = 15000;
// Lines of the printer's default font on one page of the default printer.
std::string readFile(const std::string& path)
{
    // A file that is missing or cannot be opened reads as an empty string, so callers can poll
    // before it exists. Binary mode keeps the bytes as written.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

int postScriptPages(const std::string& path)
{
    const std::string bytes = readFile(path);
    int pages = 0;
    // The colon matters: a %%Pages: line with the total does not match.
    for (size_t at = bytes.find("%%Page:"); at != std::string::npos;
         at = bytes.find("%%Page:", at + 1))
        ++pages;
    return pages;
}

// cups-pdf's output folder of the test run's scheduler (scripts/printing.sh).
std::string pdfFolder()
{
    char folder[MAX_PATH] = "";
    GetEnvironmentVariableA("QUILLPAD_PDF_FOLDER", folder, sizeof(folder));
    return toWindowsPath(folder);
}

std::vector<std::string> filesStartingWith(const std::string& folder, const std::string& prefix)
{
    std::vector<std::string> found;
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA((folder + "\\" + prefix + "*").c_str(), &data);
    if (search == INVALID_HANDLE_VALUE)
        return found;
    do
        found.push_back(folder + "\\" + data.cFileName);
    while (FindNextFileA(search, &data));
    FindClose(search);
    return found;
}

class PrintTest : public PrintingFixture<QuillpadTest>
{
protected:
    void SetUp() override
    {
        PrintingFixture::SetUp();
        // A skip in the base SetUp returns only from there, so it has to be checked before going
        // on.
        if (IsSkipped())
            return;
        m_pdfFolder = pdfFolder();
        // The spooler keeps 31 characters of a job's name. Every prefix prints to
        // one PDF folder, and processes of two prefixes may share an id.
        const char* prefix = std::getenv("WINEPREFIX");
        // A tag of 0 to 999 keeps the name short: 9 characters of prefix, 3 of tag, a dash, 7 of
        // process id, a dash and 10 of tick count make exactly 31.
        const size_t prefixTag = std::hash<std::string>{}(prefix ? prefix : "") % 1000;
        m_documentName = "qp-print-" + std::to_string(prefixTag) + "-" +
                         std::to_string(GetCurrentProcessId()) + "-" +
                         std::to_string(GetTickCount());
    }
    void TearDown() override
    {
        app.kill(); // its working folder is the scratch folder
        for (const std::string& pdf : filesStartingWith(m_pdfFolder, m_documentName))
            DeleteFileA(pdf.c_str());
        for (const std::string& output : m_outputs)
            DeleteFileA(output.c_str());
        PrintingFixture::TearDown();
    }

    // A print file in the scratch folder, removed again afterwards.
    std::string outputFile(const std::string& name)
    {
        // Noted before the program writes the file, so it is removed even if the test stops early.
        m_outputs.push_back(folder.file(name));
        return m_outputs.back();
    }

    std::string document(const std::string& text = "Printed on paper\r\n")
    {
        return folder.create(m_documentName + ".txt", text);
    }

    // The PDF that cups-pdf writes for the job named after the document.
    std::string waitForPdf()
    {
        std::string pdf;
        const DWORD started = GetTickCount();
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
        // 32 ms. If 15 seconds pass without a finished file, the result is empty.
        while (pdf.empty() && GetTickCount() - started < kPdfTimeout)
        {
            // A file can appear before it is complete, so both the header at its start and the end
            // mark must be there.
            for (const std::string& file : filesStartingWith(m_pdfFolder, m_documentName))
                if (readFile(file).rfind("%PDF-", 0) == 0 &&
                    readFile(file).find("%%EOF") != std::string::npos)
                    pdf = file;
            Sleep(50);
        }
        return pdf;
    }

    // Starts printing a long document to a file; returns the progress box.
    HWND startLongJob(const std::string& output)
    {
        // Long enough that the job is still running when the test acts on the progress box.
        std::string lines;
        for (int i = 1; i <= 20000; ++i)
            lines += "Line " + std::to_string(i) + "\r\n";
        app.start({document(lines)}, folder.path());
        app.command(CMD_FILE_PRINT);
        const HWND print = app.waitForDialog();
        // BM_SETCHECK changes the box without a click; the dialog finds it checked at OK and asks
        // for a file.
        SendMessageA(GetDlgItem(print, kPrintToFileBox), BM_SETCHECK, BST_CHECKED, 0);
        app.pressButton(print, IDOK);
        app.answerFileDialog(app.waitForFileDialog().hwnd, output);
        HWND progress = nullptr;
        app.waitUntil("the progress box",
                      [&]
                      {
                          // Recognised by a control it contains, as another dialog may be open at
                          // the time.
                          for (HWND dialog : app.dialogs())
                              if (GetDlgItem(dialog, kProgressPageText))
                                  progress = dialog;
                          return progress != nullptr;
                      });
        return progress;
    }

    ScratchFolder folder;
    std::string m_pdfFolder;
    std::string m_documentName;
    std::vector<std::string> m_outputs;
};

TEST_F(PrintTest, FilePrintToFileWritesThePagesWhereTheUserSaid)
{
    const int perPage = LinesPerPrinterPage();
    ASSERT_GT(perPage, 0);
    std::string lines;
    // One line more than two full pages: with 60 lines a page, 121 lines fill pages of 60, 60 and
    // 1.
    for (int i = 1; i <= 2 * perPage + 1; ++i)
        lines += "Line " + std::to_string(i) + "\r\n";
    app.start({document(lines)}, folder.path());
    const std::string output = outputFile("printed.prn");

    app.command(CMD_FILE_PRINT);
    const DialogInfo print = app.readDialog(app.waitForDialog());
    EXPECT_EQ("Print", print.caption);
    SendMessageA(GetDlgItem(print.hwnd, kPrintToFileBox), BM_SETCHECK, BST_CHECKED, 0);
    app.pressButton(print.hwnd, IDOK);
    const FileDialogInfo file = app.waitForFileDialog();
    EXPECT_EQ("Print to File", file.caption);
    EXPECT_EQ("Output.prn", file.fileName);
    app.answerFileDialog(file.hwnd, output);
    app.waitUntil("the print file",
                  [&]
                  {
                      // The end mark alone is not enough: the progress box may still be up and the
                      // main window disabled.
                      return readFile(output).find("%%EOF") != std::string::npos &&
                             IsWindowEnabled(app.mainWindow()) && app.dialogs().empty();
                  });

    EXPECT_EQ(3, postScriptPages(output));
    EXPECT_TRUE(app.dialogs().empty()) << "no message";
}

TEST_F(PrintTest, ProgressBoxCancelEndsTheJob)
{
    const std::string output = outputFile("cancelled.prn");
    const HWND progress = startLongJob(output);
    EXPECT_FALSE(IsWindowEnabled(app.mainWindow())) << "no other command during the job";
    app.pressButton(progress, IDCANCEL);

    app.sync();
    EXPECT_TRUE(IsWindowEnabled(app.mainWindow()));
    EXPECT_TRUE(app.dialogs().empty()) << "a cancelled job is not reported";
    // Under Wine the box going re-enables its owner by itself; a close, which
    // the program leaves aside while a job runs, shows that the job has ended.
    PostMessageA(app.mainWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, app.waitForExit());
    // The platform writes a print file when a document ends, which an aborted one never does.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(output.c_str()))
        << postScriptPages(output) << " pages were printed";
}

TEST_F(PrintTest, AClosePostedDuringTheJobLeavesTheJobAndTheProgramRunning)
{
    const HWND progress = startLongJob(outputFile("closed.prn"));
    // Posted rather than sent, so it passes through the message queue while the job runs.
    PostMessageA(app.mainWindow(), WM_CLOSE, 0, 0);
    app.sync();
    ASSERT_TRUE(app.running());
    EXPECT_EQ(app.dialogs(), std::vector<HWND>{progress});

    // The job has to end before the last checks, which show that the close was dropped and not
    // merely put off.
    app.pressButton(progress, IDCANCEL);
    app.waitUntil("the main window usable again",
                  [&] { return IsWindowEnabled(app.mainWindow()) != 0; });
    EXPECT_TRUE(app.running());
    EXPECT_EQ(app.documentWindows().size(), 1u);
}

TEST_F(PrintTest, PrintFlagPrintsOnTheDefaultPrinterWithoutAnyWindowAndEnds)
{
    app.launch({"/p", document()}, folder.path());

    EXPECT_FALSE(showedTheMainWindowBeforeExit());
    EXPECT_EQ(0u, app.waitForExit()) << "the document printed";
    // The exit code covers the program's part; cups-pdf writes the file on its own time, so it is
    // waited for.
    EXPECT_NE("", waitForPdf()) << "no PDF for " << m_documentName << " in " << m_pdfFolder;
}

TEST_F(PrintTest, PrintToFlagPrintsOnTheNamedPrinterAndEnds)
{
    // After /pt come the document, the printer, its driver and its port.
    app.launch({"/pt", document(), "PDF", "wineps.drv", "CUPS:PDF"}, folder.path());

    EXPECT_FALSE(showedTheMainWindowBeforeExit());
    EXPECT_EQ(0u, app.waitForExit()) << "the document printed";
    EXPECT_NE("", waitForPdf()) << "no PDF for " << m_documentName << " in " << m_pdfFolder;
}

TEST_F(PrintTest, PrintToAPrinterThatDoesNotExistSaysSoAndPrintsNothing)
{
    app.launch({"/pt", document(), "No Such Printer", "wineps.drv", "nowhere:"}, folder.path());

    // The program stays up until the box is answered, so this comes before waiting for its exit.
    const DialogInfo box = app.waitForMessageBox();
    EXPECT_EQ("Could not start print job.", box.text);
    app.pressButton(box.hwnd, IDOK);
    EXPECT_NE(0u, app.waitForExit()) << "nothing was printed";
    EXPECT_TRUE(filesStartingWith(m_pdfFolder, m_documentName).empty());
}

} // namespace
} // namespace e2e
