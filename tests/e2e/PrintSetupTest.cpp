// File > Print Setup...: enabled with and without a document, opens the
// platform's Print Setup dialog on the default printer over the main window,
// and Cancel leaves the program as it was.

#include "E2eFixture.h"
#include "tests/support/TestPrinter.h"

#include <winspool.h>

namespace e2e
{
namespace
{

constexpr int kPrinterNameBox = 1136; // the setup dialog's printer list

using EnumPrintersFn = BOOL(WINAPI*)(DWORD, LPSTR, DWORD, LPBYTE, DWORD, LPDWORD, LPDWORD);
using GetDefaultPrinterFn = BOOL(WINAPI*)(LPSTR, LPDWORD);

// From the spooler, loaded on demand: the driver does not link it. The cast goes
// through void (*)() because GetProcAddress's type fits no real signature.
template <class Fn> Fn spoolerFunction(const char* name)
{
    static HMODULE module = LoadLibraryA("winspool.drv");
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}
std::string defaultPrinter()
{
    auto getDefault = spoolerFunction<GetDefaultPrinterFn>("GetDefaultPrinterA");
    char name[256] = "";
    DWORD size = sizeof(name);
    return getDefault && getDefault(name, &size) ? name : "";
}

class PrintSetupCommandTest : public PrintingFixture<QuillpadTest>
{
protected:
    bool printSetupEnabled()
    {
        const MenuItem* item = findMenuItemById(app.menuBar(), CMD_FILE_PRINT_SETUP);
        return item && item->enabled();
    }

    // Opens Print Setup, notes what it shows, answers Cancel.
    DialogInfo cancelPrintSetup(std::string* printer = nullptr)
    {
        app.command(CMD_FILE_PRINT_SETUP);
        HWND dialog = app.waitForDialog();
        DialogInfo shown = app.readDialog(dialog);
        if (printer)
            *printer = windowText(GetDlgItem(dialog, kPrinterNameBox));
        EXPECT_EQ(GetWindow(dialog, GW_OWNER), app.mainWindow());
        EXPECT_FALSE(IsWindowEnabled(app.mainWindow())) << "the dialog is modal";
        app.pressButton(dialog, IDCANCEL);
        return shown;
    }
};

TEST_F(PrintSetupCommandTest, PrintSetupIsOfferedWithAndWithoutADocument)
{
    app.start();
    EXPECT_TRUE(printSetupEnabled()) << "with the untitled document";
    closeAllDocuments();
    EXPECT_TRUE(printSetupEnabled()) << "with no document";
}

TEST_F(PrintSetupCommandTest, PrintSetupShowsTheDefaultPrinterAndCancelLeavesEverything)
{
    app.start();
    const std::string caption = app.caption();

    std::string printer;
    DialogInfo shown = cancelPrintSetup(&printer);

    EXPECT_EQ(shown.caption, "Print Setup");
    EXPECT_EQ(printer, defaultPrinter());
    EXPECT_NE(shown.button("OK"), nullptr);
    EXPECT_NE(shown.button("Cancel"), nullptr);
    EXPECT_TRUE(IsWindowEnabled(app.mainWindow()));
    EXPECT_TRUE(app.dialogs().empty()) << "no message follows Cancel";
    EXPECT_EQ(app.caption(), caption);
    ASSERT_EQ(app.documentWindows().size(), 1u);
    EXPECT_EQ(windowText(app.documentWindows().front()), "Text1");

    cancelPrintSetup(&printer);
    EXPECT_EQ(printer, defaultPrinter()) << "the kept printer is offered again";
    EXPECT_TRUE(app.dialogs().empty());
}

} // namespace
} // namespace e2e
