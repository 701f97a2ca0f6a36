// What the program does with its command line: open, print and quit, wait
// hidden for the shell, or remove its registry entries.

#include "E2eFixture.h"
#include "ScratchFolder.h"
#include "tests/support/TestPrinter.h"

#include <memory>

namespace e2e
{
namespace
{

constexpr const char* kLocalApplicationsKey = "Software\\Local Applications";
constexpr const char* kUnregisteredMessage =
    "System registry entries have been removed and the INI file (if any) was deleted.";

// Each test gets a new fixture object and with it its own ScratchFolder.
class CommandLineTest : public QuillpadTest
{
protected:
    ScratchFolder folder;
};

TEST_F(CommandLineTest, AFileArgumentOpensThatFile)
{
    app.start({folder.create("A.txt")}, folder.path());

    EXPECT_TRUE(IsWindowVisible(app.mainWindow()));
    EXPECT_EQ(documentCaptions(), std::vector<std::string>{"A.txt"});
}

TEST_F(CommandLineTest, OfTwoFileArgumentsOnlyTheFirstOpens)
{
    app.start({folder.create("A.txt"), folder.create("B.txt")}, folder.path());

    // Comparing the whole list shows that B.txt did not open as a second document.
    EXPECT_EQ(documentCaptions(), std::vector<std::string>{"A.txt"});
}

TEST_F(CommandLineTest, AQuotedNameWithBlanksIsOneArgument)
{
    app.start({folder.create("my notes.txt")}, folder.path());

    EXPECT_EQ(documentCaptions(), std::vector<std::string>{"my notes.txt"});
}

// Shared by two suites: ArgumentsTest compares documents with the open captions, while
// PrintStartTest leaves the field empty and does not read it.
struct ArgumentsCase
{
    const char* name;
    std::vector<std::string> args; // "FILE" stands for A.txt
    std::vector<std::string> documents;
};

// Lets the test library print a case by its name instead of its raw bytes.
void PrintTo(const ArgumentsCase& c, std::ostream* os)
{
    *os << c.name;
}

class ArgumentsTest : public CommandLineTest, public ::testing::WithParamInterface<ArgumentsCase>
{
};

TEST_P(ArgumentsTest, OpenTheDocuments)
{
    const std::string file = folder.create("A.txt");
    std::vector<std::string> args = GetParam().args;
    // The cases are built before any fixture exists, so the file's path can be filled in only
    // here: "/", "FILE" becomes "/" and the full path of A.txt.
    for (std::string& arg : args)
        if (arg == "FILE")
            arg = file;

    app.start(args, folder.path());

    EXPECT_TRUE(IsWindowVisible(app.mainWindow()));
    EXPECT_EQ(documentCaptions(), GetParam().documents);
}

// A lone dash counts as no file, so the program starts with its empty Text1. Capital /P is
// expected to open the file like any unknown flag, whereas /p prints it.
INSTANTIATE_TEST_SUITE_P(
    IgnoredFlags, ArgumentsTest,
    ::testing::Values(ArgumentsCase{"LoneDash", {"-"}, {"Text1"}},
                      ArgumentsCase{"LoneSlashBeforeAFile", {"/", "FILE"}, {"A.txt"}},
                      ArgumentsCase{"CapitalP", {"/P", "FILE"}, {"A.txt"}},
                      ArgumentsCase{"UnknownFlag", {"-print", "FILE"}, {"A.txt"}}),
    [](const ::testing::TestParamInfo<ArgumentsCase>& info) { return info.param.name; });

TEST_F(CommandLineTest, AFileThatCannotBeOpenedIsReportedAndTheProgramEnds)
{
    app.launch({"missing.txt"}, folder.path());

    const DialogInfo box = app.waitForMessageBox();
    EXPECT_NE(box.text.find("missing.txt"), std::string::npos) << box.text;
    EXPECT_FALSE(IsWindowVisible(app.mainWindow()));
    app.pressButton(box.hwnd, IDOK);
    // Waits for the end but leaves the exit code open, unlike the print start below, which must
    // report a failure.
    app.waitForExit();
}

TEST_F(CommandLineTest, APrintStartWhoseFileCannotBeOpenedEndsWithAFailure)
{
    app.launch({"/p", "missing.txt"}, folder.path());

    const DialogInfo box = app.waitForMessageBox();
    EXPECT_NE(box.text.find("missing.txt"), std::string::npos) << box.text;
    app.pressButton(box.hwnd, IDOK);
    EXPECT_NE(0u, app.waitForExit());
}

// Names longer than any printer, driver or port can have never reach the platform,
// which overflows on them; no printer is needed to see the refusal.
TEST_F(CommandLineTest, PrintToWithANameLongerThanAnyPrinterHasSaysSoAndEnds)
{
    // The file exists, so the box can't be about a missing file.
    const std::string file = folder.create("A.txt");
    const std::string name(500, 'P');
    // After the file come printer, driver and port. The rows overlong one each: first the driver,
    // then the printer, then the port.
    const std::vector<std::vector<std::string>> starts = {
        {"/pt", file, "prn", name, "port"},
        {"/pt", file, name, "wineps.drv", "port"},
        {"/pt", file, "prn", "wineps.drv", std::string(1000, 'P')},
    };
    for (const std::vector<std::string>& args : starts)
    {
        app.launch(args, folder.path());
        const DialogInfo box = app.waitForMessageBox();
        EXPECT_EQ("Could not start print job.", box.text);
        // The box is answered and the process has ended before the next start is launched.
        app.pressButton(box.hwnd, IDOK);
        EXPECT_NE(0u, app.waitForExit()) << "nothing was printed";
    }
}

// Without a printer a print start shows the platform's notice and waits; with
// one, its job takes turns with the other processes that print.
class PrintStartTest : public PrintingFixture<CommandLineTest>,
                       public ::testing::WithParamInterface<ArgumentsCase>
{
};

TEST_P(PrintStartTest, OpensTheFileAndEndsWithoutShowingTheMainWindow)
{
    const std::string file = folder.create("A.txt");
    std::vector<std::string> args = GetParam().args;
    for (std::string& arg : args)
        if (arg == "FILE")
            arg = file;

    app.launch(args, folder.path());

    // Comes before waitForExit because it watches the program while it still runs.
    EXPECT_FALSE(showedTheMainWindowBeforeExit());
    EXPECT_EQ(0u, app.waitForExit()) << "the document printed";
    // With no window to look at, the stored list of recent files serves as proof that the file was
    // opened under its full path.
    EXPECT_EQ(storedRecentFiles(), std::vector<std::string>{"File1=" + file})
        << "the file was opened before the program ended";
}

// The flag may stand before or after the file, with a slash or a dash. The last case names its
// printer, driver and port.
INSTANTIATE_TEST_SUITE_P(
    PrintAndQuit, PrintStartTest,
    ::testing::Values(ArgumentsCase{"PrintFlagFirst", {"/p", "FILE"}, {}},
                      ArgumentsCase{"PrintFlagLast", {"FILE", "-p"}, {}},
                      ArgumentsCase{"PrintTo", {"/pt", "FILE", "PDF", "winspool", "CUPS:PDF"}, {}}),
    [](const ::testing::TestParamInfo<ArgumentsCase>& info) { return info.param.name; });

TEST_F(CommandLineTest, DdeStartRunsWithTheMainWindowHidden)
{
    app.launch({"-dde"}, folder.path());

    // The argument false accepts a main window that isn't visible.
    const HWND main = app.waitForMainWindow(false);
    app.sync();
    EXPECT_FALSE(IsWindowVisible(main));
    // Not even the empty Text1 that a plain start opens.
    EXPECT_TRUE(documentCaptions().empty());
    EXPECT_TRUE(app.running());
}

class UnregisterTest : public CommandLineTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(UnregisterTest, RemovesTheKeysReportsItAndWritesNothingBack)
{
    // Puts a recent file and a setting into the registry first, so that there is something to
    // remove.
    storeRecentFiles({folder.create("A.txt")});
    writeRegistryDword(std::string(kQuillpadKey) + "\\Settings", "PreviewPages", 2);

    app.launch({GetParam()}, folder.path());
    const DialogInfo box = app.waitForMessageBox();
    EXPECT_EQ(box.text, kUnregisteredMessage);
    EXPECT_FALSE(IsWindowVisible(app.mainWindow()));
    app.pressButton(box.hwnd, IDOK);
    app.waitForExit();

    // Checked after the exit, so that keys written back during shutdown would be noticed.
    EXPECT_FALSE(registryKeyExists(kQuillpadKey));
    EXPECT_FALSE(registryKeyExists(kLocalApplicationsKey));
    HKEY type = nullptr;
    // Opening the key is expected to fail, which leaves type null; the handle is closed in case it
    // succeeds after all.
    EXPECT_NE(RegOpenKeyExA(HKEY_CLASSES_ROOT, "Text", 0, KEY_READ, &type), ERROR_SUCCESS);
    if (type)
        RegCloseKey(type);

    // A new start must find no recent files: the menu shows just its grayed placeholder.
    app.start({}, folder.path());
    EXPECT_EQ(recentFileItems(app), std::vector<std::string>{"Recent File grayed"});
}

INSTANTIATE_TEST_SUITE_P(AnyCase, UnregisterTest,
                         ::testing::Values("/UNREGISTER", "/unregister", "-Unregserver"),
                         [](const ::testing::TestParamInfo<const char*>& info)
                         {
                             // Skips the leading slash or dash, which a test name may not contain:
                             // "/UNREGISTER" becomes "UNREGISTER". The first two names differ in
                             // case alone.
                             std::string name = info.param + 1;
                             return name;
                         });

} // namespace
} // namespace e2e
