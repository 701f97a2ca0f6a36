// Opening and saving real text files: the bytes on disk, the one message for
// every failure, and the temporary file that keeps the old text safe.

#include "TextFilesFixture.h"

#include "tests/support/SmallVolume.h"
#include "tests/support/UnixShell.h"

#include <algorithm>

namespace e2e
{
namespace
{

// File names added to a folder, and whether a given file was touched.
class FolderWatch
{
public:
    // Backup semantics are what lets CreateFile open a folder, and the overlapped flag lets the
    // read stay pending while the test goes on. The first read starts here, so construct the watch
    // before the action whose changes matter.
    explicit FolderWatch(const std::string& folder)
        : m_folder(CreateFileA(folder.c_str(), FILE_LIST_DIRECTORY,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED,
                               nullptr)),
          m_event(CreateEventA(nullptr, TRUE, FALSE, nullptr))
    {
        m_overlapped.hEvent = m_event;
        Request();
    }
    ~FolderWatch()
    {
        CancelIo(m_folder);
        CloseHandle(m_folder);
        CloseHandle(m_event);
    }
    // The pending read writes into m_overlapped and m_buffer at their addresses, so the object
    // must stay where it was built.
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Reads the changes until one names file; returns the names added meanwhile.
    std::vector<std::string> AddedUntilChangeOf(const std::string& file)
    {
        std::vector<std::string> added;
        bool touched = false;
        // The timeout counts for one batch of changes, not for the whole loop: a folder that keeps
        // changing restarts it. A timeout ends the loop with touched still false, which fails the
        // expectation below; the names found so far are still returned.
        while (!touched && WaitForSingleObject(m_event, kDefaultTimeout) == WAIT_OBJECT_0)
        {
            DWORD size = 0;
            GetOverlappedResult(m_folder, &m_overlapped, &size, FALSE);
            // One read can deliver several records, each giving the byte distance to the next and
            // 0 in the last. A read that delivered no bytes skips the walk.
            for (BYTE* entry = m_buffer; size;)
            {
                auto* info = reinterpret_cast<FILE_NOTIFY_INFORMATION*>(entry);
                // FileNameLength counts bytes and the name has no terminator: a.txt arrives as 10
                // bytes, so 5 characters are converted.
                std::string name = Narrow(info->FileName, info->FileNameLength / sizeof(WCHAR));
                if (info->Action == FILE_ACTION_ADDED)
                    added.push_back(name);
                touched = touched || lstrcmpiA(name.c_str(), file.c_str()) == 0;
                if (!info->NextEntryOffset)
                    break;
                entry += info->NextEntryOffset;
            }
            // The next read reuses m_buffer, so it may start only after the records have been
            // walked. The system collects changes made in between for the open handle.
            Request();
        }
        EXPECT_TRUE(touched) << file << " did not change";
        return added;
    }

private:
    static std::string Narrow(const WCHAR* text, size_t length)
    {
        // One byte less than the array is offered, so the zero fill leaves a terminator, which the
        // call does not write for a counted length.
        char name[MAX_PATH] = "";
        WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(length), name, MAX_PATH - 1, nullptr,
                            nullptr);
        return name;
    }
    void Request()
    {
        // The manual-reset event stays signalled after a wait, so it is cleared before the next
        // read; the next wait then answers to that read alone.
        ResetEvent(m_event);
        ReadDirectoryChangesW(m_folder, m_buffer, sizeof(m_buffer), FALSE,
                              FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE |
                                  FILE_NOTIFY_CHANGE_LAST_WRITE,
                              nullptr, &m_overlapped, nullptr);
    }

    HANDLE m_folder;
    HANDLE m_event;
    OVERLAPPED m_overlapped = {};
    alignas(DWORD) BYTE m_buffer[16384] = {};
};

// Compares in upper case, so qpd12.tmp matches as QPD12.TMP. The length test comes before the
// substr, whose start would wrap around for a name shorter than four characters.
bool IsTemporaryName(const std::string& name)
{
    std::string upper = name;
    CharUpperA(&upper[0]);
    return upper.rfind("QPD", 0) == 0 && upper.size() > 4 &&
           upper.substr(upper.size() - 4) == ".TMP";
}

// The platform's identity of the file: it changes when another file takes its place.
ULONGLONG FileIdentity(const std::string& path)
{
    // Asking for no access rights is enough to query the file's attributes and does not collide
    // with a program that holds it open.
    HANDLE file =
        CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    BY_HANDLE_FILE_INFORMATION info = {};
    GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    return (static_cast<ULONGLONG>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
}

// Beside a maximized window the main caption names that window; its own caption
// and the Window menu follow each new name.
TEST_F(TextFilesTest, TheMainCaptionNamesTheMaximizedWindowThroughEveryRename)
{
    const std::string path = scratch.Create("first.txt", "text");
    app.start({path});
    EXPECT_EQ(app.caption(), "Quillpad - [first.txt]");

    // A second window on the same document makes the program number both, hence the :2 suffix of
    // the new one.
    app.command(CMD_WINDOW_NEW);
    app.sync();
    ASSERT_TRUE(IsZoomed(app.activeDocumentWindow()));
    EXPECT_EQ(app.caption(), "Quillpad - [first.txt:2]");

    saveAsThroughDialog(scratch.Path("second.txt"));
    app.sync();
    EXPECT_EQ(app.caption(), "Quillpad - [second.txt:2]");
    std::vector<std::string> captions = documentCaptions();
    // The windows are listed by stacking order, which is not what this case checks, so the names
    // are sorted before comparing.
    std::sort(captions.begin(), captions.end());
    EXPECT_EQ(captions, (std::vector<std::string>{"second.txt:1", "second.txt:2"}));
    EXPECT_NE(findMenuItem(app.menuBar(), "Window/2 second.txt:2"), nullptr);

    // Tiling ends the maximized state, so the brackets go and the main caption falls back to the
    // document name without a window number.
    app.command(CMD_WINDOW_TILE_HORZ);
    app.sync();
    EXPECT_EQ(app.caption(), "Quillpad - second.txt");
}

class TextSampleSaveTest : public TextFilesTest, public ::testing::WithParamInterface<TextSample>
{
};

TEST_P(TextSampleSaveTest, OpenThenSaveKeepsEveryByte)
{
    const std::string path = scratch.Create("sample.txt", GetParam().bytes);
    app.start({path});
    ASSERT_EQ(documentCaptions(), std::vector<std::string>{"sample.txt"});

    saveAndWait();

    EXPECT_TRUE(app.dialogs().empty());
    EXPECT_TRUE(ReadFileBytes(path) == GetParam().bytes)
        << "saved " << ReadFileBytes(path).size() << " bytes of " << GetParam().bytes.size();
}

INSTANTIATE_TEST_SUITE_P(Samples, TextSampleSaveTest, ::testing::ValuesIn(TextSamples()),
                         [](const ::testing::TestParamInfo<TextSample>& info)
                         { return std::string(info.param.name); });

TEST_F(TextFilesTest, EmptyFileOpensAsAnEmptyUnmodifiedDocument)
{
    app.start({scratch.Create("empty.txt", "")});

    EXPECT_EQ(documentCaptions(), std::vector<std::string>{"empty.txt"});
    EXPECT_EQ(viewText(), "");
    EXPECT_FALSE(closeAskedToSave());
    EXPECT_TRUE(app.documentWindows().empty());
}

TEST_F(TextFilesTest, FileOverTheLimitShowsOnlyTooLargeAndOpensNoWindow)
{
    const std::string path = scratch.Create("big.txt", PatternText(0x100000));
    app.start();

    openThroughDialog(path);

    EXPECT_EQ(onlyMessage(), "The file is too large to open.");
    EXPECT_EQ(documentCaptions(), std::vector<std::string>{"Text1"});
    // Text1 came with the start, so Text2 here shows that the refused file used up no document
    // number; otherwise the new window would be Text3.
    app.command(CMD_FILE_NEW);
    app.sync();
    EXPECT_EQ(windowText(app.activeDocumentWindow()), "Text2");
}

struct OpenFailure
{
    const char* name;
    std::string file; // in the scratch folder
    std::string bytes;
    bool holdOpen;       // another program keeps it open without sharing
    std::string message; // %1 stands for the full path
};

// GoogleTest finds this overload by argument type and uses it to print the parameter, so reports
// show the short name and not the raw bytes.
void PrintTo(const OpenFailure& failure, std::ostream* os)
{
    *os << failure.name;
}

// Replaces the first %1 and returns a text without one unchanged: "%1 was not found." with
// C:\a.txt gives "C:\a.txt was not found."
std::string withPath(std::string message, const std::string& path)
{
    const size_t at = message.find("%1");
    return at == std::string::npos ? message : message.replace(at, 2, path);
}

class OpenFailureTest : public TextFilesTest, public ::testing::WithParamInterface<OpenFailure>
{
};

// Files that exist go through the Open dialog; the program keeps running.
TEST_P(OpenFailureTest, ShowsOneMessageAndOpensNoWindow)
{
    const OpenFailure& failure = GetParam();
    const std::string path = scratch.Create(failure.file, failure.bytes);
    // Share mode 0 refuses other opens while the handle lives. It is taken before the program
    // starts and given back before the file is read again below, as the test's own read would be
    // refused too.
    HANDLE holder = failure.holdOpen ? CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr,
                                                   OPEN_EXISTING, 0, nullptr)
                                     : INVALID_HANDLE_VALUE;
    app.start();

    openThroughDialog(path);

    EXPECT_EQ(onlyMessage(), withPath(failure.message, path));
    EXPECT_EQ(documentCaptions(), std::vector<std::string>{"Text1"});
    if (holder != INVALID_HANDLE_VALUE)
        CloseHandle(holder);
    EXPECT_TRUE(ReadFileBytes(path) == failure.bytes);
}

// The explicit length 12 keeps the whole text, 6 + 1 + 5 characters; built from the literal alone,
// the string would end at the zero byte.
INSTANTIATE_TEST_SUITE_P(
    ExistingFiles, OpenFailureTest,
    ::testing::Values(OpenFailure{"HeldOpenWithoutSharing", "held.txt", "text", true,
                                  "A sharing violation occurred while accessing %1."},
                      OpenFailure{"ContainsAZeroByte", "zero.txt", std::string("before\0after", 12),
                                  false, "Failed to open document."}),
    [](const ::testing::TestParamInfo<OpenFailure>& info) { return info.param.name; });

struct MissingFile
{
    const char* name;
    std::string relativePath; // "" is the scratch folder itself
    std::string message;
};

void PrintTo(const MissingFile& missing, std::ostream* os)
{
    *os << missing.name;
}

class CommandLineOpenFailureTest : public TextFilesTest,
                                   public ::testing::WithParamInterface<MissingFile>
{
};

// Paths the Open dialog would not return are given on the command line: after
// the message the program ends.
TEST_P(CommandLineOpenFailureTest, ShowsOneMessageWithThePath)
{
    const std::string& relative = GetParam().relativePath;
    const std::string path = relative.empty() ? scratch.Folder() : scratch.Path(relative);
    // launch is used because start would wait for a main window, while here a message box has to
    // be answered first.
    app.launch({path});

    const DialogInfo box = app.waitForMessageBox();
    EXPECT_EQ(box.text, withPath(GetParam().message, path));
    app.pressButton(box.hwnd, IDOK);
    app.waitForExit();
}

INSTANTIATE_TEST_SUITE_P(
    Paths, CommandLineOpenFailureTest,
    ::testing::Values(MissingFile{"MissingFile", "missing.txt", "%1 was not found."},
                      MissingFile{"MissingFolder", "no such folder\\a.txt",
                                  "%1 contains an invalid path."},
                      MissingFile{"FolderOpenedAsAFile", "", "Access to %1 was denied."}),
    [](const ::testing::TestParamInfo<MissingFile>& info) { return info.param.name; });

struct SaveRedirect
{
    const char* name;
    bool deleteFile; // otherwise it is made read-only
};

class SaveRedirectTest : public TextFilesTest, public ::testing::WithParamInterface<SaveRedirect>
{
};

TEST_P(SaveRedirectTest, SaveOpensSaveAsInstead)
{
    const std::string path = scratch.Create("notes.txt", "text");
    app.start({path});
    // The change must come after the start: the program has opened the file normally and meets the
    // new state only when saving.
    if (GetParam().deleteFile)
        DeleteFileA(path.c_str());
    else
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);

    app.command(CMD_FILE_SAVE);

    const FileDialogInfo dialog = app.waitForFileDialog();
    EXPECT_EQ(dialog.caption, "Save As");
    app.cancelFileDialog(dialog.hwnd);
    // ReadFileBytes gives a marker text for a file that is not there, so one comparison covers
    // both variants: after the cancel a deleted file is still missing and a read-only one keeps
    // its text.
    EXPECT_EQ(ReadFileBytes(path), GetParam().deleteFile ? "<missing>" : "text");
}

INSTANTIATE_TEST_SUITE_P(ChangedSinceOpening, SaveRedirectTest,
                         ::testing::Values(SaveRedirect{"Deleted", true},
                                           SaveRedirect{"MadeReadOnly", false}),
                         [](const ::testing::TestParamInfo<SaveRedirect>& info)
                         { return info.param.name; });

TEST_F(TextFilesTest, SaveAsOntoAReadOnlyFileIsDeniedAndChangesNothing)
{
    const std::string path = scratch.Create("notes.txt", "text");
    const std::string locked = scratch.Create("locked.txt", "locked text");
    SetFileAttributesA(locked.c_str(), FILE_ATTRIBUTE_READONLY);
    app.start({path});
    app.typeText("typed ");

    saveAsThroughDialog(locked);
    const DialogInfo replace = waitForMessage(); // the dialog asks before replacing a file
    app.pressButton(replace.hwnd, IDYES);

    EXPECT_EQ(onlyMessage(), "Access to " + locked + " was denied.");
    EXPECT_EQ(documentCaptions(), std::vector<std::string>{"notes.txt"});
    EXPECT_EQ(ReadFileBytes(locked), "locked text");
    EXPECT_EQ(ReadFileBytes(path), "text");
    EXPECT_TRUE(closeAskedToSave());
}

TEST_F(TextFilesTest, SaveOverAFileHeldOpenElsewhereIsASharingViolation)
{
    const std::string path = scratch.Create("notes.txt", "text");
    app.start({path});
    app.typeText("typed ");
    // Sharing for reading alone lets the program and this test read the file, while an open for
    // writing is refused until the handle closes.
    HANDLE holder = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                0, nullptr);

    app.command(CMD_FILE_SAVE);

    EXPECT_EQ(onlyMessage(), "A sharing violation occurred while accessing " + path + ".");
    CloseHandle(holder);
    EXPECT_EQ(ReadFileBytes(path), "text");
    EXPECT_EQ(FilesMatching(scratch.Folder(), "*"), std::vector<std::string>{"notes.txt"});
    EXPECT_TRUE(closeAskedToSave());
}

// Under Wine the file itself is then rewritten in place (a new file could not
// keep its Unix mode); on Windows the temporary file takes its place.
TEST_F(TextFilesTest, SaveOverAnExistingFileGoesThroughATemporaryFileBesideIt)
{
    const std::string path = scratch.Create("notes.txt", "old text");
    const ULONGLONG before = FileIdentity(path);
    app.start({path});
    app.typeText("new ");
    // Starts after the program has opened the file and before the save, so the names collected
    // come from the save.
    FolderWatch watch(scratch.Folder());

    saveAndWait();

    const std::vector<std::string> added = watch.AddedUntilChangeOf("notes.txt");
    EXPECT_EQ(std::count_if(added.begin(), added.end(), IsTemporaryName), 1)
        << ::testing::PrintToString(added);
    EXPECT_EQ(FilesMatching(scratch.Folder(), "*"), std::vector<std::string>{"notes.txt"});
    EXPECT_EQ(ReadFileBytes(path), "new old text");
    // Rewriting in place keeps the file index and putting another file in its place changes it, so
    // equality must match the platform: true under Wine, where UnixPathOf gives a path, false on
    // Windows.
    const bool underWine = !UnixShell::UnixPathOf(path).empty();
    EXPECT_EQ(FileIdentity(path) == before, underWine);
    EXPECT_FALSE(closeAskedToSave());
}

class SmallVolumeTest : public TextFilesTest
{
protected:
    // GTEST_SKIP in SetUp skips the test body too. The volume is a member, so it has been
    // constructed before this runs and Available can already answer.
    void SetUp() override
    {
        TextFilesTest::SetUp();
        if (!volume.Available())
            GTEST_SKIP() << "no small volume: mounting a tmpfs needs root";
    }
    SmallVolume volume{64};
};

// Without room beside the file its copy is kept with the save records, and
// the file is rewritten in place once that copy is on disk (under Wine).
TEST_F(SmallVolumeTest, SaveWithoutRoomBesideTheFileKeepsItsCopyElsewhere)
{
    const std::string path = volume.Root() + "notes.txt";
    // 40 KB fits on the volume once but not twice, so there is no room for a full copy beside the
    // file.
    const std::string text = PatternText(40 * 1024);
    ASSERT_TRUE(WriteFileBytes(path, text));
    app.start({path});
    app.typeText("new ");

    saveAndWait();

    EXPECT_TRUE(app.dialogs().empty());
    EXPECT_TRUE(ReadFileBytes(path) == "new " + text);
    EXPECT_EQ(FilesMatching(volume.Root(), "*"), std::vector<std::string>{"notes.txt"});
    EXPECT_TRUE(filesIn(saveRecordFolder()).empty());
    EXPECT_FALSE(closeAskedToSave());
    DeleteFileA(path.c_str());
}

// The old text is never cut to make room: without space for any copy the save fails.
TEST_F(SmallVolumeTest, SaveWithoutRoomForAnyCopyIsReportedAndKeepsTheFile)
{
    const std::string path = volume.Root() + "notes.txt";
    const std::string text = PatternText(40 * 1024);
    ASSERT_TRUE(WriteFileBytes(path, text));
    const ULONGLONG before = FileIdentity(path);
    // Where the records' folder would be, a file: no copy can be kept there.
    const std::string records = saveRecordFolder();
    // RemoveDirectory takes only an empty folder, and SetUp has already deleted the files in it.
    // The parent is then created in case no earlier run made it, since writing the blocking file
    // needs it.
    RemoveDirectoryA(records.c_str());
    CreateDirectoryA(records.substr(0, records.rfind('\\')).c_str(), nullptr);
    ASSERT_TRUE(WriteFileBytes(records, ""));
    app.start({path});
    app.typeText("new ");

    app.command(CMD_FILE_SAVE);

    EXPECT_EQ(onlyMessage(), "Disk full while accessing " + path + ".");
    EXPECT_TRUE(ReadFileBytes(path) == text);
    EXPECT_EQ(FileIdentity(path), before);
    EXPECT_EQ(FilesMatching(volume.Root(), "*"), std::vector<std::string>{"notes.txt"});
    EXPECT_TRUE(closeAskedToSave());
    // SetUp deletes files inside this folder but not a file standing in its place, so the test
    // removes the blocker for the cases that follow.
    DeleteFileA(saveRecordFolder().c_str());
    DeleteFileA(path.c_str());
}

TEST_F(SmallVolumeTest, DiskFullWhileWritingIsReportedAndTheNewFileRemoved)
{
    // 100 KB is more than the volume holds, while the source lies in the scratch folder and opens
    // normally.
    const std::string path = scratch.Create("notes.txt", PatternText(100 * 1024));
    const std::string target = volume.Root() + "copy.txt";
    app.start({path});

    saveAsThroughDialog(target);

    EXPECT_EQ(onlyMessage(), "Disk full while accessing " + target + ".");
    EXPECT_EQ(documentCaptions(), std::vector<std::string>{"notes.txt"});
    EXPECT_FALSE(FileExists(target));
    EXPECT_FALSE(closeAskedToSave());
}

TEST_F(SmallVolumeTest, FailedSaveAsOverAnExistingFileKeepsThatFile)
{
    const std::string path = scratch.Create("notes.txt", PatternText(100 * 1024));
    const std::string target = volume.Root() + "old.txt";
    ASSERT_TRUE(WriteFileBytes(target, "old text"));
    app.start({path});

    saveAsThroughDialog(target);
    const DialogInfo replace = waitForMessage(); // the dialog asks before replacing a file
    app.pressButton(replace.hwnd, IDYES);

    EXPECT_EQ(onlyMessage(), "Disk full while accessing " + target + ".");
    // The old text must survive the full disk: its 8 bytes stay, and the listing shows that no
    // temporary file is left beside it.
    EXPECT_EQ(ReadFileBytes(target), "old text");
    EXPECT_EQ(FilesMatching(volume.Root(), "*"), std::vector<std::string>{"old.txt"});
    DeleteFileA(target.c_str());
}

} // namespace
} // namespace e2e
