// Print Setup and the printer selection against the platform's print dialogs:
// with the cups-pdf printer "PDF" that ./test sets up as the default printer, and
// with no printer at all (ctest runs those cases once more with CUPS out of reach).

#include <gtest/gtest.h>

#include <windows.h>

#include <winspool.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/CommandLineInfo.h"
#include "base/Handles.h"
#include "print/PrintConstants.h"
#include "print/PrintDialog.h"
#include "print/PrinterBlocks.h"
#include "print/PrinterSelection.h"
#include "res/Resource.h"
#include "tests/gui/GuiSupport.h"
#include "tests/support/DeviceNamesBlock.h"
#include "tests/support/TestPrinter.h"
#include "tests/support/TestApp.h"
#include "ui/FrameWnd.h"

namespace
{
constexpr int PRINTER_NAME_BOX = 1136; // the setup dialog's printer list
constexpr int COPIES_BOX = 1154;       // the print dialog's number of copies
constexpr int MESSAGE_BOX_TEXT_ID = 0xFFFF;
// Gives an empty string when there is no default printer, and also when the name does not fit into
// the buffer.
std::string DefaultPrinter()
{
    char name[256] = "";
    DWORD size = sizeof(name);
    return GetDefaultPrinterA(name, &size) ? name : "";
}

// The pointer is good only while the lock exists, so callers keep the lock in a variable of its
// own.
DEVMODEA* DeviceMode(const CGlobalBlockLock& lock)
{
    return static_cast<DEVMODEA*>(lock.Data());
}

// Returns void because ASSERT_NE needs that. A failure leaves this helper only; the calling test
// goes on.
void SetCopies(HGLOBAL devMode, short copies)
{
    CGlobalBlockLock lock(devMode);
    ASSERT_NE(nullptr, DeviceMode(lock));
    DeviceMode(lock)->dmCopies = copies;
}

// 0 stands for a block that could not be read, so a comparison with a real count fails instead of
// crashing.
short Copies(HGLOBAL devMode)
{
    CGlobalBlockLock lock(devMode);
    return DeviceMode(lock) ? DeviceMode(lock)->dmCopies : 0;
}

// What a modal print dialog showed while it was up.
struct ShownDialog
{
    // Values are copied while the window exists, since tests compare them after the dialog has
    // closed.
    std::string caption;
    std::string printer;
    std::string text; // a message box's text
    // True if the window belongs to a CPrintDialog object of the program, not just to the
    // platform.
    bool hasOwnObject = false;
    // Stays false for a dialog without an owner.
    bool ownerDisabled = false;
    HWND owner = nullptr;
};

// Runs action; the first dialog it opens is read, then answered with button.
ShownDialog AnswerDialog(const std::function<void()>& action, int button,
                         const std::function<void(HWND)>& whileUp = nullptr)
{
    ShownDialog shown;
    WithModalWindow(action,
                    [&](HWND dialog)
                    {
                        shown.caption = WindowText(dialog);
                        shown.printer = WindowText(GetDlgItem(dialog, PRINTER_NAME_BOX));
                        shown.text = WindowText(GetDlgItem(dialog, MESSAGE_BOX_TEXT_ID));
                        CWnd* object = CWnd::FromHandlePermanent(dialog);
                        shown.hasOwnObject = object && object->IsKindOf(&CPrintDialog::classInfo);
                        shown.owner = GetWindow(dialog, GW_OWNER);
                        // Has to be read now: the owner is enabled again once the dialog ends.
                        shown.ownerDisabled = shown.owner && !IsWindowEnabled(shown.owner);
                        // Runs after the reading and before the button, so what it changes in the
                        // dialog does not appear in the result but does count for the answer.
                        if (whileUp)
                            whileUp(dialog);
                        // Posted, so this handler returns before the dialog acts on the button.
                        // The true below ends the watch after one dialog.
                        PostMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
                        return true;
                    });
    return shown;
}

// A print dialog that notes the nested setup-dialog objects it makes.
class CNestingPrintDialog : public CPrintDialog
{
public:
    CNestingPrintDialog() : CPrintDialog(false, PRINT_JOB_DIALOG_FLAGS) {}

    int m_nNestedMade = 0;
    bool m_bNestedShared = false;
    bool m_bNestedDeleted = false;

protected:
    // Reports its own destruction through a reference to a flag of the outer dialog, which
    // therefore has to outlive it.
    class CNoted : public CPrintDialog
    {
    public:
        CNoted(PRINTDLGA& shared, bool& deleted) : CPrintDialog(shared), m_rbDeleted(deleted) {}
        ~CNoted() override { m_rbDeleted = true; }

    private:
        bool& m_rbDeleted;
    };

    // Stands in for the base version and counts its calls. The nested object goes to the caller,
    // whose release of it sets m_bNestedDeleted.
    std::unique_ptr<CPrintDialog> CreateSetupDialog() override
    {
        ++m_nNestedMade;
        auto nested = std::make_unique<CNoted>(m_pd, m_bNestedDeleted);
        // Equal addresses prove that the nested dialog works on the outer record itself and not on
        // a copy of it.
        m_bNestedShared = &nested->m_pd == &m_pd;
        return nested;
    }
};

// Base for the tests with a printer and for those without one. The application object is a
// singleton that outlives each test, so blocks, main window and script must be put back, or one
// test's selection would show up in the next.
class PrinterSelectionFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        app.ResetScript();
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->BuildFrame(RES_MAIN_FRAME, FRAME_DEFAULT_STYLE, nullptr, nullptr));
        ShowWindow(frame->m_hWnd, SW_SHOW);
        app.m_pMainWnd = frame;
        // Handles the messages left over from creating and showing the frame before a test starts.
        PumpPending();
    }
    void TearDown() override
    {
        // The handles are set to null after freeing, since the application object lives on and
        // would otherwise keep handles to freed blocks.
        FreeGlobalBlock(app.m_hDevMode);
        FreeGlobalBlock(app.m_hDevNames);
        app.m_hDevMode = app.m_hDevNames = nullptr;
        // Null if SetUp stopped before the frame became the main window.
        if (app.m_pMainWnd)
            app.m_pMainWnd->DestroyWindowObject();
        app.m_pMainWnd = nullptr;
        app.ResetScript();
    }

    std::optional<DeviceNames> Kept() const { return ReadDeviceNames(app.m_hDevNames); }

    CTestApp& app = CTestApp::Get();
    CFrameWnd* frame = nullptr;
    // Built from app, so it must stay declared after it: members are initialised in the order of
    // declaration.
    CPrinterSelection selection{app};
};

class PrintSetupTest : public PrintingFixture<PrinterSelectionFixture>
{
};

class PrintSetupWithoutPrinter : public NoPrinterFixture<PrinterSelectionFixture>
{
};
} // namespace

TEST_F(PrintSetupTest, FirstRefreshFillsTheSelectionFromTheDefaultPrinter)
{
    selection.RefreshPrinterSelection(false);

    std::optional<DeviceNames> kept = Kept();
    ASSERT_TRUE(kept);
    EXPECT_EQ(DefaultPrinter(), kept->device);
    EXPECT_EQ("wineps.drv", kept->driver);
    // For a default printer "PDF" this is "CUPS:PDF".
    EXPECT_EQ("CUPS:" + kept->device, kept->port);
    EXPECT_TRUE(kept->isDefault);
    CGlobalBlockLock mode(app.m_hDevMode);
    ASSERT_NE(nullptr, DeviceMode(mode));
    // dmDeviceName is a fixed array of bytes, hence the cast. It holds at most 31 characters and
    // the terminator.
    EXPECT_EQ(kept->device, reinterpret_cast<const char*>(DeviceMode(mode)->dmDeviceName));
}

TEST_F(PrintSetupTest, SettingsMadeOnTheDefaultPrinterSurviveARefresh)
{
    selection.RefreshPrinterSelection(false);
    // Equal handles afterwards show that the blocks were not replaced, and the 3 copies show that
    // their contents were not reset.
    HGLOBAL mode = app.m_hDevMode, names = app.m_hDevNames;
    SetCopies(mode, 3);

    selection.RefreshPrinterSelection(false);

    EXPECT_EQ(mode, app.m_hDevMode);
    EXPECT_EQ(names, app.m_hDevNames);
    EXPECT_EQ(3, Copies(app.m_hDevMode));
}

TEST_F(PrintSetupTest, OnlyASelectionTakenFromTheDefaultFollowsTheDefault)
{
    struct Case
    {
        // Written into the block as its mark for a selection that came from the system default.
        // "Gone" is not an installed printer: with the mark it gives way to the default, without
        // it the name is kept although it leads nowhere.
        bool fromDefault;
        const char* expectedDevice; // null: the system default
    } cases[] = {{true, nullptr}, {false, "Gone"}};
    for (const Case& c : cases)
    {
        app.m_hDevNames = MakeDeviceNamesBlock({"wineps.drv", "Gone", "CUPS:Gone", c.fromDefault});

        selection.RefreshPrinterSelection(false);

        ASSERT_TRUE(Kept());
        EXPECT_EQ(c.expectedDevice ? c.expectedDevice : DefaultPrinter(), Kept()->device);
        // Each round starts from a block of its own, so both are released here and not left to
        // TearDown, which sees just the last ones.
        FreeGlobalBlock(app.m_hDevMode);
        FreeGlobalBlock(app.m_hDevNames);
        app.m_hDevMode = app.m_hDevNames = nullptr;
    }
}

TEST_F(PrintSetupTest, PrintSetupOpensOnTheDefaultPrinterAndCancelKeepsTheSelection)
{
    // Nothing is selected yet. Opening the dialog fills in the default printer, and that selection
    // remains even though the dialog is cancelled.
    ShownDialog shown = AnswerDialog([&] { selection.RunPrintSetup(); }, IDCANCEL);

    EXPECT_EQ("Print Setup", shown.caption);
    EXPECT_EQ(DefaultPrinter(), shown.printer);
    EXPECT_TRUE(shown.hasOwnObject);
    EXPECT_EQ(frame->m_hWnd, shown.owner);
    EXPECT_TRUE(shown.ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(frame->m_hWnd));
    ASSERT_TRUE(Kept());
    EXPECT_EQ(DefaultPrinter(), Kept()->device);
    EXPECT_TRUE(app.m_boxes.empty());

    // The second run starts with a selection in place. The same handles after Cancel mean that the
    // blocks were neither freed nor exchanged.
    HGLOBAL mode = app.m_hDevMode, names = app.m_hDevNames;
    shown = AnswerDialog([&] { selection.RunPrintSetup(); }, IDCANCEL);
    EXPECT_EQ(DefaultPrinter(), shown.printer);
    EXPECT_EQ(mode, app.m_hDevMode);
    EXPECT_EQ(names, app.m_hDevNames);
}

TEST_F(PrintSetupTest, AfterOkTheApplicationHoldsTheBlocksTheDialogReturned)
{
    CPrintDialog dialog(true, PRINT_SETUP_DIALOG_FLAGS);
    // Starts as IDCANCEL, so IDOK can only have come from the dialog.
    INT_PTR result = IDCANCEL;
    AnswerDialog([&] { result = selection.RunPrintDialog(dialog); }, IDOK);

    EXPECT_EQ(IDOK, result);
    ASSERT_NE(nullptr, dialog.m_pd.hDevNames);
    // The handles themselves are compared: the application takes over the very blocks of the
    // dialog's record, so they are freed once, through the application.
    EXPECT_EQ(dialog.m_pd.hDevNames, app.m_hDevNames);
    EXPECT_EQ(dialog.m_pd.hDevMode, app.m_hDevMode);
    EXPECT_EQ(DefaultPrinter(), dialog.DeviceName());
    EXPECT_EQ(nullptr, dialog.m_pd.hDC) << "a setup dialog makes no context";
}

TEST_F(PrintSetupTest, PrintDialogOfAJobKeepsTheCopiesTypedAndGivesAPrinterContext)
{
    CPrintDialog dialog(false, PRINT_JOB_DIALOG_FLAGS);
    INT_PTR result = IDCANCEL;
    // The copies are typed while the dialog is up, before OK is posted. They must then turn up in
    // the settings block the application holds.
    ShownDialog shown = AnswerDialog([&] { result = selection.RunPrintDialog(dialog); }, IDOK,
                                     [](HWND up) { SetDlgItemTextA(up, COPIES_BOX, "2"); });

    EXPECT_EQ("Print", shown.caption);
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(2, Copies(app.m_hDevMode));
    ASSERT_NE(nullptr, dialog.m_pd.hDC);
    EXPECT_EQ(DT_RASPRINTER, GetDeviceCaps(dialog.m_pd.hDC, TECHNOLOGY));
    // The context that the dialog returned is left to the caller to delete.
    DeleteDC(dialog.m_pd.hDC);
}

TEST_F(PrintSetupTest, SetupButtonOfThePrintDialogGetsANestedObjectOnTheSameRecord)
{
    CNestingPrintDialog dialog;
    // Sent, so the Setup button has been dealt with before AnswerDialog posts Cancel to the outer
    // dialog.
    AnswerDialog([&] { selection.RunPrintDialog(dialog); }, IDCANCEL,
                 [](HWND up) { SendMessageA(up, WM_COMMAND, PRINT_SETUP_BUTTON_ID, 0); });

    EXPECT_EQ(1, dialog.m_nNestedMade);
    EXPECT_TRUE(dialog.m_bNestedShared);
    EXPECT_TRUE(dialog.m_bNestedDeleted) << "deleted once the platform handled the button";
}

TEST_F(PrintSetupTest, ContextsAreMadeFromTheKeptSelectionAndFromPrintToNames)
{
    CPrintDialog dialog(false, PRINT_JOB_DIALOG_FLAGS);
    // Fills the record from the kept selection without showing a dialog, which is all
    // MakePrinterDC needs.
    ASSERT_TRUE(selection.LoadPrinterDefaults(dialog.m_pd));
    HDC dc = dialog.MakePrinterDC();
    ASSERT_NE(nullptr, dc);
    // The returned handle and the one in the record are the same context, so it is deleted once.
    EXPECT_EQ(dc, dialog.m_pd.hDC);
    EXPECT_GT(GetDeviceCaps(dc, HORZRES), 0);
    DeleteDC(dc);

    CCommandLineInfo request;
    request.m_nStartupCommand = StartupCommand::StartPrintTo;
    request.m_strDriver = "wineps.drv";
    request.m_strPrinter = DefaultPrinter();
    request.m_strPort = "CUPS:" + request.m_strPrinter;
    dc = CreatePrintToContext(request);
    EXPECT_NE(nullptr, dc);
    DeleteDC(dc);
    // Driver and port still name the real printer; changing the printer name alone is enough for
    // no context to be made.
    request.m_strPrinter = "NoSuchPrinter";
    EXPECT_EQ(nullptr, CreatePrintToContext(request));
}

TEST_F(PrintSetupTest, ChangedSettingsOfTheKeptPrinterAreReadAgain)
{
    selection.RefreshPrinterSelection(false);
    // 7 marks the settings as edited: it survives a notice about another printer and is replaced
    // by 1, the printer's own value, after a notice about the kept one.
    SetCopies(app.m_hDevMode, 7);

    selection.PrinterSettingsChanged("NoSuchPrinter");
    EXPECT_EQ(7, Copies(app.m_hDevMode));

    selection.PrinterSettingsChanged(DefaultPrinter().c_str());
    EXPECT_EQ(1, Copies(app.m_hDevMode));
    CGlobalBlockLock mode(app.m_hDevMode);
    ASSERT_NE(nullptr, DeviceMode(mode));
    EXPECT_EQ(DefaultPrinter(), reinterpret_cast<const char*>(DeviceMode(mode)->dmDeviceName));
}

TEST_F(PrintSetupWithoutPrinter, SelectionStaysEmptyAndDefaultsCannotBeLoaded)
{
    // Starts with an empty record, so the null checks show that a failed load leaves neither half
    // a selection in the dialog nor one in the application.
    CPrintDialog dialog(false, PRINT_JOB_DIALOG_FLAGS);
    EXPECT_FALSE(selection.LoadPrinterDefaults(dialog.m_pd));
    EXPECT_EQ(nullptr, dialog.m_pd.hDevNames);
    EXPECT_EQ(nullptr, app.m_hDevNames);
    EXPECT_EQ(nullptr, app.m_hDevMode);
}

TEST_F(PrintSetupWithoutPrinter, PrintSetupLeavesTheNoticeToThePlatformAndKeepsNothing)
{
    // The dialog answered here is the platform's message box, not Print Setup, so its text is what
    // gets checked.
    ShownDialog shown = AnswerDialog([&] { selection.RunPrintSetup(); }, IDOK);

    EXPECT_NE(std::string::npos, shown.text.find("install a printer")) << shown.text;
    // The owner must be usable again even though the setup dialog itself did not come up.
    EXPECT_TRUE(IsWindowEnabled(frame->m_hWnd));
    EXPECT_TRUE(app.m_boxes.empty()) << "no message of the program's own";
    EXPECT_EQ(nullptr, app.m_hDevNames);
    EXPECT_EQ(nullptr, app.m_hDevMode);
}
