// The printer selection without the platform's dialogs: reading device-names
// blocks, freeing blocks, the print dialog's record, and how the kept printer
// follows (or ignores) the system's default printer.

#include <gtest/gtest.h>

#include <cderr.h>

#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "app/CommandLineInfo.h"
#include "print/PrintConstants.h"
#include "print/PrintDialog.h"
#include "print/PrinterBlocks.h"
#include "print/PrinterSelection.h"
#include "tests/support/DeviceNamesBlock.h"

namespace
{
// The last member tells whether the names came from the system default. Most of the later entries
// differ from PDF_DEFAULT in a single part, so a comparison that forgets the driver, device or
// port fails one of the refresh cases.
const DeviceNames PDF_DEFAULT = {"wineps.drv", "PDF", "CUPS:PDF", true};
const DeviceNames LASER_DEFAULT = {"wineps.drv", "Laser", "CUPS:Laser", true};
const DeviceNames LASER_CHOSEN = {"wineps.drv", "Laser", "CUPS:Laser", false};
const DeviceNames PDF_ON_LPT1 = {"wineps.drv", "PDF", "LPT1:", true};
const DeviceNames PDF_OTHER_DRIVER = {"pscript.drv", "PDF", "CUPS:PDF", true};
// Two printers may share a driver and a port (both on LPT1:, say).
const DeviceNames LASER_ON_PDFS_PORT = {"wineps.drv", "Laser", "CUPS:PDF", true};

// Only the size field is filled in, because the tests follow the block's handle and lifetime, not
// its settings. The length is passed explicitly as the structure is mostly zero bytes. The caller
// owns the block.
HGLOBAL MakeDeviceModeBlock()
{
    DEVMODEA mode = {};
    mode.dmSize = sizeof(mode);
    return BlockOfBytes(std::string(reinterpret_cast<const char*>(&mode), sizeof(mode)));
}

// Lookup from inside the test library would not find an operator in this unnamed namespace, so the
// tests write EXPECT_TRUE(a == b) instead of EXPECT_EQ.
bool operator==(const DeviceNames& a, const DeviceNames& b)
{
    return a.driver == b.driver && a.device == b.device && a.port == b.port &&
           a.isDefault == b.isDefault;
}

// A selection whose "system default printer" is whatever the case says.
class CScriptedSelection : public CPrinterSelection
{
public:
    // The base class gets references to the fixture's handles, so whatever the selection does to
    // them shows up in the fixture directly.
    CScriptedSelection(HGLOBAL& devMode, HGLOBAL& devNames) : CPrinterSelection(devMode, devNames)
    {
    }

    std::optional<DeviceNames> m_systemDefault; // none: no printer installed
    int m_nQueries = 0;
    // The handles made by the latest query. A test compares them with the kept ones to see whether
    // the new blocks were adopted or freed.
    HGLOBAL m_hQueryMode = nullptr;
    HGLOBAL m_hQueryNames = nullptr;

protected:
    // Makes new blocks on each call and hands them to the caller, which must keep or free them.
    // Without a printer both handles are null.
    PrinterBlocks QueryDefaultPrinter() override
    {
        ++m_nQueries;
        m_hQueryMode = m_systemDefault ? MakeDeviceModeBlock() : nullptr;
        m_hQueryNames = m_systemDefault ? MakeDeviceNamesBlock(*m_systemDefault) : nullptr;
        return {m_hQueryMode, m_hQueryNames};
    }
};

// A dialog whose runs end as the case says, recording the blocks each run was given.
class CScriptedPrintDialog : public CPrintDialog
{
public:
    struct Run
    {
        INT_PTR result;
        DWORD error;
        HGLOBAL newMode; // the blocks the platform puts into the record, if any
        HGLOBAL newNames;
    };

    explicit CScriptedPrintDialog(std::vector<Run> runs)
        : CPrintDialog(true, PRINT_SETUP_DIALOG_FLAGS), m_runs(runs.begin(), runs.end())
    {
    }

    std::vector<std::pair<HGLOBAL, HGLOBAL>> m_given; // (mode, names) at the start of each run

    // Plays the next scripted run, so a case has to list one run for each time the dialog is
    // expected to open. The record is noted before it is changed, which shows what the selection
    // passed in, not what the run left behind.
    INT_PTR DoModal() override
    {
        m_given.emplace_back(m_pd.hDevMode, m_pd.hDevNames);
        Run run = m_runs.front();
        m_runs.pop_front();
        // The names decide whether the record is replaced: a run with null names leaves both
        // handles as they were, even if it has a new mode.
        if (run.newNames)
        {
            m_pd.hDevMode = run.newMode;
            m_pd.hDevNames = run.newNames;
        }
        m_dwExtendedError = run.error;
        return run.result;
    }

private:
    std::deque<Run> m_runs;
};

// Brings CreateSetupDialog into the public section so that a test can call it directly.
class CSetupOpeningDialog : public CPrintDialog
{
public:
    using CPrintDialog::CPrintDialog;
    using CPrintDialog::CreateSetupDialog;
};

class PrinterSelectionTest : public ::testing::Test
{
protected:
    // Handles still set are freed here, so a test that frees one itself must null it afterwards or
    // it would be freed twice. Leftovers are checked first because the selection may already have
    // freed them.
    void TearDown() override
    {
        for (HGLOBAL block : m_leftovers)
            if (IsLiveBlock(block))
                FreeGlobalBlock(block);
        FreeGlobalBlock(m_hDevMode);
        FreeGlobalBlock(m_hDevNames);
    }

    // Overwrites both handles without freeing them, so a loop has to free the previous pair, or
    // note it in m_leftovers, before calling this again.
    void Keep(const DeviceNames& names)
    {
        m_hDevMode = MakeDeviceModeBlock();
        m_hDevNames = MakeDeviceNamesBlock(names);
    }

    // Blocks a case replaced without freeing (the platform would have).
    std::vector<HGLOBAL> m_leftovers;
    HGLOBAL m_hDevMode = nullptr;
    HGLOBAL m_hDevNames = nullptr;
    CScriptedSelection m_selection{m_hDevMode, m_hDevNames};
};
} // namespace

namespace
{
struct NamesBlockCase
{
    const char* what;
    std::string bytes;
    // Empty when the block must be refused as a whole.
    std::optional<DeviceNames> expected;
};
} // namespace

TEST(DeviceNamesTest, NamesAreReadOnlyWhenTheyLieInsideTheBlock)
{
    // The explicit length keeps the embedded terminators, which would otherwise end the string
    // after the driver. The names take 11, 4 and 9 bytes.
    const std::string names = std::string("wineps.drv\0PDF\0CUPS:PDF\0", 24);
    // Offsets count from the start of the block and the header takes 8 bytes, so the driver is at
    // 8, the device at 8 + 11 = 19 and the port at 19 + 4 = 23, in a block of 32 bytes. The
    // reordered case shows that the offsets decide, not the sequence. The last case cuts off the
    // final terminator and adds more letters, so the port runs to the end of the block without
    // one.
    const NamesBlockCase cases[] = {
        {"well formed, default printer", DevNamesHeader(8, 19, 23, DN_DEFAULTPRN) + names,
         PDF_DEFAULT},
        {"well formed, chosen printer", DevNamesHeader(8, 19, 23, 0) + names,
         DeviceNames{"wineps.drv", "PDF", "CUPS:PDF", false}},
        {"names in another order",
         DevNamesHeader(21, 8, 12, 0) + std::string("PDF\0CUPS:PDF\0wineps.drv\0", 24),
         DeviceNames{"wineps.drv", "PDF", "CUPS:PDF", false}},
        {"shorter than its header", std::string("\x08\x00\x13\x00", 4), std::nullopt},
        {"offset beyond the end", DevNamesHeader(8, 19, 200, 0) + names, std::nullopt},
        {"offset inside the header", DevNamesHeader(8, 2, 23, 0) + names, std::nullopt},
        {"last name not terminated", DevNamesHeader(8, 19, 23, 0) + names.substr(0, 23) + "CUPS",
         std::nullopt},
    };
    for (const NamesBlockCase& c : cases)
    {
        HGLOBAL block = BlockOfBytes(c.bytes);
        std::optional<DeviceNames> read = ReadDeviceNames(block);
        EXPECT_EQ(c.expected.has_value(), read.has_value()) << c.what;
        if (c.expected && read)
        {
            EXPECT_TRUE(*c.expected == *read)
                << c.what << ": " << read->driver << "|" << read->device << "|" << read->port;
        }
        // Reading must unlock the block again, also when it refuses the names.
        EXPECT_EQ(0u, LockCount(block)) << c.what;
        FreeGlobalBlock(block);
    }
    EXPECT_FALSE(ReadDeviceNames(nullptr).has_value());
}

TEST(DeviceNamesTest, DialogNamesComeFromItsRecordAndAreEmptyWithoutABlock)
{
    CPrintDialog dialog(true, PRINT_SETUP_DIALOG_FLAGS);
    EXPECT_EQ("", dialog.DeviceName());
    EXPECT_EQ("", dialog.DriverName());
    EXPECT_EQ("", dialog.PortName());

    // The names are read from the record at the time of the call, so a block put there after
    // construction counts. The test made the block and frees it itself.
    dialog.m_pd.hDevNames = MakeDeviceNamesBlock(LASER_CHOSEN);
    EXPECT_EQ("Laser", dialog.DeviceName());
    EXPECT_EQ("wineps.drv", dialog.DriverName());
    EXPECT_EQ("CUPS:Laser", dialog.PortName());
    FreeGlobalBlock(dialog.m_pd.hDevNames);
}

TEST(FreeGlobalBlockTest, FreesBlocksWhateverLocksAreLeftOnThem)
{
    for (int locks : {0, 1, 3})
    {
        HGLOBAL block = MakeDeviceModeBlock();
        // Each GlobalLock adds one to the block's lock count, and the assertion below confirms the
        // count before the block is freed.
        for (int i = 0; i < locks; ++i)
            GlobalLock(block);
        ASSERT_EQ(static_cast<UINT>(locks), LockCount(block));
        FreeGlobalBlock(block);
        EXPECT_FALSE(IsLiveBlock(block)) << locks << " locks";
    }
    // A null handle is accepted, which lets TearDown free its handles without testing them.
    FreeGlobalBlock(nullptr);
}

TEST(PrinterContextTest, NoContextWithoutUsableNames)
{
    EXPECT_EQ(nullptr, CreateDeviceContextFromHandles(nullptr, nullptr));
    // This block has 9 bytes, so offsets 90 and 91 point far outside it. The names must be refused
    // before a context is asked for.
    HGLOBAL broken = BlockOfBytes(DevNamesHeader(8, 90, 91, 0) + "x");
    EXPECT_EQ(nullptr, CreateDeviceContextFromHandles(broken, nullptr));
    FreeGlobalBlock(broken);

    CPrintDialog dialog(true, PRINT_SETUP_DIALOG_FLAGS);
    EXPECT_EQ(nullptr, dialog.MakePrinterDC());
    EXPECT_EQ(nullptr, dialog.m_pd.hDC);
}

// The platform's context maker overflows on such names (hangs, crashes or ends
// the process): they must never reach it, whichever route they come by.
TEST(PrinterContextTest, NamesLongerThanAnyPrinterHasGiveNoContext)
{
    // The first length is one past the limit, so an off-by-one in the check shows up; the others
    // go well beyond it.
    for (size_t length : {MAX_PRINTER_NAME_LENGTH + 1, size_t{330}, size_t{500}, size_t{1000}})
    {
        const std::string name(length, 'P');
        // One name at a time is too long while the other two are short, so a check that leaves out
        // any of the three is caught.
        const DeviceNames cases[] = {
            {"drv", "prn", name}, {"drv", name, "port"}, {name, "prn", "port"}};
        for (const DeviceNames& names : cases)
        {
            HGLOBAL block = MakeDeviceNamesBlock(names);
            EXPECT_EQ(nullptr, CreateDeviceContextFromHandles(block, nullptr)) << length;
            FreeGlobalBlock(block);

            // The same names arrive by the command line, which does not pass through a
            // device-names block and so needs the length check as well.
            CCommandLineInfo request;
            request.m_strDriver = names.driver;
            request.m_strPrinter = names.device;
            request.m_strPort = names.port;
            EXPECT_EQ(nullptr, CreatePrintToContext(request)) << length;
        }
    }
}

namespace
{
struct DialogFlagsCase
{
    bool setupOnly;
    DWORD given;
    DWORD expected;
};
} // namespace

TEST(PrintDialogTest, RecordCarriesTheHooksAndTheFlagsOfItsKind)
{
    // The expected values below build on these two constants, so they are pinned first.
    EXPECT_EQ(0x0014000Cu, PRINT_SETUP_DIALOG_FLAGS);
    EXPECT_EQ(0x00040004u, PRINT_JOB_DIALOG_FLAGS);
    // Both kinds gain the two hook bits, 0x3000. A setup dialog also gains PD_PRINTSETUP, 0x40,
    // and a job dialog PD_RETURNDC, 0x100. PD_RETURNIC, 0x200, is removed wherever it is given: in
    // the last row 0x300 loses it, keeps 0x100 and gains 0x3040, which makes 0x3140.
    const DialogFlagsCase cases[] = {
        {true, PRINT_SETUP_DIALOG_FLAGS, 0x0014304C},
        {false, PRINT_JOB_DIALOG_FLAGS, 0x00043104},
        {false, PRINT_JOB_DIALOG_FLAGS | PD_RETURNIC, 0x00043104},
        {true, PD_RETURNIC | PD_RETURNDC, 0x00003140},
    };
    for (const DialogFlagsCase& c : cases)
    {
        CPrintDialog dialog(c.setupOnly, c.given);
        EXPECT_EQ(c.expected, dialog.m_pd.Flags) << std::hex << c.given;
        EXPECT_EQ(sizeof(PRINTDLGA), dialog.m_pd.lStructSize);
        EXPECT_NE(nullptr, dialog.m_pd.lpfnPrintHook);
        // One hook procedure serves both dialogs.
        EXPECT_EQ(dialog.m_pd.lpfnPrintHook, dialog.m_pd.lpfnSetupHook);
        EXPECT_EQ(nullptr, dialog.m_pd.hDC);
        EXPECT_EQ(nullptr, dialog.m_pd.hDevMode);
        EXPECT_EQ(nullptr, dialog.m_pd.hDevNames);
    }
}

TEST(PrintDialogTest, NestedSetupDialogRunsOnTheRecordOfItsPrintDialog)
{
    CSetupOpeningDialog dialog(false, PRINT_JOB_DIALOG_FLAGS);
    std::unique_ptr<CPrintDialog> setup = dialog.CreateSetupDialog();
    // Addresses are compared because equal contents would not do: with a copy, a printer picked in
    // the nested dialog would not reach the outer record. The nested dialog must therefore not
    // outlive its parent, and here it is destroyed first.
    EXPECT_EQ(&dialog.m_pd, &setup->m_pd);
}

namespace
{
// What becomes of the kept blocks: they stay, the queried ones take their place, or both handles
// end up null.
enum class Outcome
{
    KeepsOld,
    TakesDefault,
    Empties
};

struct RefreshCase
{
    const char* what;
    std::optional<DeviceNames> kept;
    bool force;
    std::optional<DeviceNames> systemDefault;
    Outcome outcome;
    // How often the system default may be asked for in this case.
    int queries;
};
} // namespace

TEST_F(PrinterSelectionTest, RefreshFollowsTheDefaultOnlyWhereTheSelectionCameFromIt)
{
    // A printer the user chose is kept without any query, unless the refresh is forced. A
    // selection that came from the default costs one query and is replaced if driver, device or
    // port differs. When the query finds no printer, the old selection is dropped as well.
    const RefreshCase cases[] = {
        {"empty selection", std::nullopt, false, PDF_DEFAULT, Outcome::TakesDefault, 1},
        {"empty selection, no printer", std::nullopt, false, std::nullopt, Outcome::Empties, 1},
        {"printer the user chose", LASER_CHOSEN, false, PDF_DEFAULT, Outcome::KeepsOld, 0},
        {"default unchanged", PDF_DEFAULT, false, PDF_DEFAULT, Outcome::KeepsOld, 1},
        {"default is another printer", PDF_DEFAULT, false, LASER_DEFAULT, Outcome::TakesDefault, 1},
        {"default on another port", PDF_DEFAULT, false, PDF_ON_LPT1, Outcome::TakesDefault, 1},
        {"default with another driver", PDF_DEFAULT, false, PDF_OTHER_DRIVER, Outcome::TakesDefault,
         1},
        {"another printer on the same driver and port", PDF_DEFAULT, false, LASER_ON_PDFS_PORT,
         Outcome::TakesDefault, 1},
        {"every printer removed", PDF_DEFAULT, false, std::nullopt, Outcome::Empties, 1},
        {"forced over a chosen printer", LASER_CHOSEN, true, PDF_DEFAULT, Outcome::TakesDefault, 1},
        {"forced, no printer", LASER_CHOSEN, true, std::nullopt, Outcome::Empties, 1},
    };
    for (const RefreshCase& c : cases)
    {
        HGLOBAL keptMode = nullptr, keptNames = nullptr;
        if (c.kept)
        {
            Keep(*c.kept);
            keptMode = m_hDevMode;
            keptNames = m_hDevNames;
        }
        // The selection object is shared by all cases, so the count starts again for each.
        m_selection.m_nQueries = 0;
        m_selection.m_systemDefault = c.systemDefault;

        m_selection.RefreshPrinterSelection(c.force);

        EXPECT_EQ(c.queries, m_selection.m_nQueries) << c.what;
        switch (c.outcome)
        {
        case Outcome::KeepsOld:
            EXPECT_EQ(keptMode, m_hDevMode) << c.what;
            EXPECT_EQ(keptNames, m_hDevNames) << c.what;
            // When the default turns out to be the same printer, the queried blocks are not needed
            // and must be freed. Without a query the handle would belong to an earlier case, so it
            // is not looked at.
            if (c.queries)
            {
                EXPECT_FALSE(IsLiveBlock(m_selection.m_hQueryNames)) << c.what;
            }
            break;
        case Outcome::TakesDefault:
            // The handles themselves must match: the selection takes over the queried blocks and
            // does not copy them.
            EXPECT_EQ(m_selection.m_hQueryMode, m_hDevMode) << c.what;
            EXPECT_EQ(m_selection.m_hQueryNames, m_hDevNames) << c.what;
            EXPECT_TRUE(*ReadDeviceNames(m_hDevNames) == *c.systemDefault) << c.what;
            break;
        case Outcome::Empties:
            EXPECT_EQ(nullptr, m_hDevMode) << c.what;
            EXPECT_EQ(nullptr, m_hDevNames) << c.what;
            break;
        }
        if (c.outcome != Outcome::KeepsOld)
        {
            // Replaced or emptied selections must free their old blocks. For the cases that began
            // empty both handles are null, which counts as not live.
            EXPECT_FALSE(IsLiveBlock(keptNames) || IsLiveBlock(keptMode)) << c.what;
        }
        EXPECT_EQ(0u, LockCount(m_hDevNames)) << c.what;
        FreeGlobalBlock(m_hDevMode);
        FreeGlobalBlock(m_hDevNames);
        // The next case may keep nothing and must then start empty, and TearDown would otherwise
        // free these handles again.
        m_hDevMode = m_hDevNames = nullptr;
    }
}

TEST_F(PrinterSelectionTest, UnreadableKeptNamesGiveWayToTheDefault)
{
    // A single byte is shorter than the header, so the names cannot be read. The selection is then
    // treated like an empty one, not like a printer the user chose, and takes the default without
    // being forced.
    m_hDevNames = BlockOfBytes("\x08");
    m_selection.m_systemDefault = PDF_DEFAULT;
    m_selection.RefreshPrinterSelection(false);
    EXPECT_EQ(m_selection.m_hQueryNames, m_hDevNames);
}

TEST_F(PrinterSelectionTest, LoadingDefaultsFailsWithoutAPrinterAndLeavesTheRecord)
{
    // The scripted default is left unset, so the query finds no printer. Failure must leave null
    // handles in both the record and the selection.
    PRINTDLGA record = {};
    EXPECT_FALSE(m_selection.LoadPrinterDefaults(record));
    EXPECT_EQ(nullptr, record.hDevNames);
    EXPECT_EQ(nullptr, record.hDevMode);
    EXPECT_EQ(nullptr, m_hDevNames);
}

TEST_F(PrinterSelectionTest, LoadingDefaultsLendsTheKeptBlocksUnlocked)
{
    m_selection.m_systemDefault = PDF_DEFAULT;
    PRINTDLGA record = {};
    ASSERT_TRUE(m_selection.LoadPrinterDefaults(record));
    // The record gets the same handles that the selection holds, so they must not be freed through
    // the record; the fixture frees them once.
    EXPECT_EQ(m_hDevNames, record.hDevNames);
    EXPECT_EQ(m_hDevMode, record.hDevMode);
    EXPECT_EQ("PDF", ReadDeviceNames(record.hDevNames)->device);
    EXPECT_EQ(0u, LockCount(record.hDevNames));
    EXPECT_EQ(0u, LockCount(record.hDevMode));

    HGLOBAL keptNames = m_hDevNames;
    // The second load queries again because the kept names are marked as default. It finds the
    // same printer, so the kept handle stays and a record filled earlier remains valid.
    ASSERT_TRUE(m_selection.LoadPrinterDefaults(record));
    EXPECT_EQ(2, m_selection.m_nQueries) << "a selection from the default is checked each time";
    EXPECT_EQ(keptNames, record.hDevNames) << "the default is the same printer";
}

TEST_F(PrinterSelectionTest, StalePrinterIsDroppedAndTheDialogShownAgain)
{
    // These errors mean that the kept blocks no longer fit the installed printers, so showing the
    // dialog again can help once they are gone.
    for (DWORD stale : {PDERR_DNDMMISMATCH, PDERR_PRINTERNOTFOUND, PDERR_DEFAULTDIFFERENT})
    {
        Keep(LASER_CHOSEN);
        HGLOBAL keptMode = m_hDevMode, keptNames = m_hDevNames;
        // The new blocks are made while the kept ones still exist, so their handles cannot
        // coincide and the liveness checks below cannot be fooled by a reused handle.
        HGLOBAL newMode = MakeDeviceModeBlock(), newNames = MakeDeviceNamesBlock(PDF_DEFAULT);
        CScriptedPrintDialog dialog(
            {{IDCANCEL, stale, nullptr, nullptr}, {IDOK, 0, newMode, newNames}});

        EXPECT_EQ(IDOK, m_selection.RunPrintDialog(dialog)) << std::hex << stale;

        ASSERT_EQ(2u, dialog.m_given.size());
        EXPECT_EQ(std::make_pair(keptMode, keptNames), dialog.m_given[0]);
        // The second run must start with null handles in the record, not with those of the freed
        // blocks.
        EXPECT_EQ(std::make_pair(HGLOBAL{}, HGLOBAL{}), dialog.m_given[1]);
        EXPECT_FALSE(IsLiveBlock(keptMode) || IsLiveBlock(keptNames));
        EXPECT_EQ(newMode, m_hDevMode);
        EXPECT_EQ(newNames, m_hDevNames);
        FreeGlobalBlock(m_hDevMode);
        FreeGlobalBlock(m_hDevNames);
        m_hDevMode = m_hDevNames = nullptr;
    }
}

TEST_F(PrinterSelectionTest, RepeatedStaleErrorEndsOnceNothingIsLeftToDrop)
{
    Keep(LASER_CHOSEN);
    // The first error drops the kept blocks and allows another try. The second run starts with
    // none, so the same error is now final; a loop that looked at the error code alone would go on
    // for ever.
    CScriptedPrintDialog dialog({{IDCANCEL, PDERR_PRINTERNOTFOUND, nullptr, nullptr},
                                 {IDCANCEL, PDERR_PRINTERNOTFOUND, nullptr, nullptr}});

    EXPECT_EQ(IDCANCEL, m_selection.RunPrintDialog(dialog));
    EXPECT_EQ(2u, dialog.m_given.size());
    EXPECT_EQ(nullptr, m_hDevNames);
    EXPECT_EQ(nullptr, m_hDevMode);
}

TEST_F(PrinterSelectionTest, OtherFailureIsReturnedAndTheSelectionLeftAlone)
{
    Keep(LASER_CHOSEN);
    HGLOBAL keptMode = m_hDevMode, keptNames = m_hDevNames;
    // This error is not one of the stale-printer codes, so the dialog runs once and the kept
    // blocks must survive untouched.
    CScriptedPrintDialog dialog({{IDCANCEL, PDERR_NODEFAULTPRN, nullptr, nullptr}});

    EXPECT_EQ(IDCANCEL, m_selection.RunPrintDialog(dialog));
    EXPECT_EQ(1u, dialog.m_given.size());
    EXPECT_EQ(keptMode, m_hDevMode);
    EXPECT_EQ(keptNames, m_hDevNames);
    EXPECT_TRUE(IsLiveBlock(keptNames));
}

TEST_F(PrinterSelectionTest, BlocksInTheRecordAreKeptAfterOkAndAfterCancel)
{
    for (INT_PTR result : {IDOK, IDCANCEL})
    {
        Keep(LASER_CHOSEN);
        // The script swaps the record's handles without freeing the old blocks, so they are noted
        // here for TearDown to free.
        m_leftovers.push_back(m_hDevMode);
        m_leftovers.push_back(m_hDevNames);
        HGLOBAL newMode = MakeDeviceModeBlock(), newNames = MakeDeviceNamesBlock(PDF_DEFAULT);
        CScriptedPrintDialog dialog({{result, 0, newMode, newNames}});

        EXPECT_EQ(result, m_selection.RunPrintDialog(dialog));
        // The record's blocks are taken over after a cancel too. By then the old ones may already
        // be gone, and holding on to their handles would leave the selection pointing at freed
        // memory.
        EXPECT_EQ(newMode, m_hDevMode);
        EXPECT_EQ(newNames, m_hDevNames);
        FreeGlobalBlock(m_hDevMode);
        FreeGlobalBlock(m_hDevNames);
        m_hDevMode = m_hDevNames = nullptr;
    }
}

TEST_F(PrinterSelectionTest, SettingsOfAnotherPrinterChangeNothing)
{
    Keep(LASER_CHOSEN);
    HGLOBAL keptMode = m_hDevMode;
    // The kept names say Laser, so a change to PDF does not concern this selection, and a null
    // name matches no printer. In both cases the mode block stays the same one.
    m_selection.PrinterSettingsChanged("PDF");
    m_selection.PrinterSettingsChanged(nullptr);
    EXPECT_EQ(keptMode, m_hDevMode);
    EXPECT_TRUE(IsLiveBlock(keptMode));

    // With the names gone there is nothing to compare Laser with, so even the printer that was
    // kept before causes no reload. The mode block is left for TearDown.
    FreeGlobalBlock(m_hDevNames);
    m_hDevNames = nullptr;
    m_selection.PrinterSettingsChanged("Laser");
    EXPECT_EQ(keptMode, m_hDevMode) << "no selection, nothing to reload";
}
