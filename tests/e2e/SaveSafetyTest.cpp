// What a save must never do: overwrite another program's changes unasked,
// give two documents one file, or take a name that is no file of the user's.

#include "TextFilesFixture.h"

#include "tests/support/UnixShell.h"

namespace e2e
{
namespace
{

// Drives Quillpad through saves, Save As and command-line opens, then checks the dialogs shown,
// the bytes left on disk and, where a document was edited, whether closing it still asks to save.
// The fixtures all build on the text-files fixture and share its app and scratch folder; a case
// puts its files there before the program starts. Parameterized suites run one body over a table
// of answers, names or modes. The last group checks modes, attributes and links, and is skipped
// where the scratch folder has no Unix path.
constexpr const char* kChangedQuestion =
    " has been changed by another program since it was opened or last saved.\n\n"
    "Replace it with this text?";

using SaveSafetyTest = TextFilesTest;

// One reply to the question and what must follow from it. Yes writes the document, so closing asks
// nothing more; No leaves the other program's bytes alone, so the typed text is still unsaved.
struct ChangedFileAnswer
{
    const char* name;
    int button;
    const char* fileAfter;
    bool stillModified;
};

class ChangedOnDiskTest : public SaveSafetyTest,
                          public ::testing::WithParamInterface<ChangedFileAnswer>
{
};

TEST_P(ChangedOnDiskTest, SaveAsksBeforeOverwritingAnotherProgramsChanges)
{
    const std::string path = scratch.Create("notes.txt", "old text");
    app.start({path});
    app.typeText("mine ");
    // Has to come after start(): a document opened on this text would have no conflict to ask
    // about.
    ASSERT_TRUE(WriteFileBytes(path, "the other program's text"));

    app.command(CMD_FILE_SAVE);
    const DialogInfo question = waitForMessage();
    EXPECT_EQ(question.text, "notes.txt" + std::string(kChangedQuestion));
    app.pressButton(question.hwnd, GetParam().button);
    app.sync();

    EXPECT_TRUE(app.dialogs().empty());
    EXPECT_EQ(ReadFileBytes(path), GetParam().fileAfter);
    EXPECT_EQ(closeAskedToSave(), GetParam().stillModified);
}

INSTANTIATE_TEST_SUITE_P(Answers, ChangedOnDiskTest,
                         ::testing::Values(ChangedFileAnswer{"Yes", IDYES, "mine old text", false},
                                           ChangedFileAnswer{"No", IDNO, "the other program's text",
                                                             true}),
                         [](const ::testing::TestParamInfo<ChangedFileAnswer>& info)
                         { return info.param.name; });

// A save must also renew what Quillpad knows of the file. If it kept the state from opening, its
// own first write would look like another program's change and the second save would ask. The text
// goes from "old text" through "aold text" to "abold text".
TEST_F(SaveSafetyTest, SavingTwiceWithoutOutsideChangesAsksNothing)
{
    const std::string path = scratch.Create("notes.txt", "old text");
    app.start({path});
    app.typeText("a");
    app.command(CMD_FILE_SAVE);
    app.sync();
    app.typeText("b");

    app.command(CMD_FILE_SAVE);
    app.sync();

    EXPECT_TRUE(app.dialogs().empty());
    EXPECT_EQ(ReadFileBytes(path), "abold text");
    EXPECT_FALSE(closeAskedToSave());
}

TEST_F(SaveSafetyTest, SaveAsOntoAFileOpenInAnotherWindowIsRefused)
{
    const std::string first = scratch.Create("first.txt", "first text");
    const std::string second = scratch.Create("second.txt", "second text");
    app.start({first});
    app.command(CMD_FILE_OPEN);
    app.answerFileDialog(app.waitForFileDialog().hwnd, second);
    // The caption alone is not enough: the keys typed next go to the window with the focus, so
    // typing too early could change first.txt instead.
    app.waitUntil("the second document's view has the focus",
                  [&]
                  {
                      return windowText(app.activeDocumentWindow()) == "second.txt" &&
                             app.focusWindow() ==
                                 GetDlgItem(app.activeDocumentWindow(), WID_CLIENT_PANE);
                  });
    app.typeText("typed ");

    saveAsThroughDialog(first);
    const DialogInfo replace = waitForMessage(); // the dialog asks before replacing a file
    // Agreeing to replace the file only satisfies the file dialog; the refusal must still follow
    // from Quillpad itself.
    app.pressButton(replace.hwnd, IDYES);

    EXPECT_EQ(onlyMessage(),
              first + " is open in another window. Close it there or save under another name.");
    EXPECT_EQ(ReadFileBytes(first), "first text");
    EXPECT_EQ(windowText(app.activeDocumentWindow()), "second.txt");
    EXPECT_TRUE(closeAskedToSave());
}

// Used by two suites. Save As puts file behind the scratch folder, while the command line gets it
// as it stands, except that "LONG" is exchanged for a path built at run time. The message needs to
// contain reason, not equal it.
struct RefusedName
{
    const char* name;
    std::string file; // in the scratch folder
    const char* reason;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RefusedName; failures then show the case name instead of the raw bytes.
void PrintTo(const RefusedName& refused, std::ostream* os)
{
    *os << refused.name;
}

class DeviceSaveAsTest : public SaveSafetyTest, public ::testing::WithParamInterface<RefusedName>
{
};

TEST_P(DeviceSaveAsTest, IsRefusedAndTheDocumentStaysModified)
{
    const std::string path = scratch.Create("notes.txt", "text");
    app.start({path});
    app.typeText("typed ");

    saveAsThroughDialog(scratch.Path(GetParam().file));
    // This is either the dialog's question about replacing or already the refusal. Only the
    // question is answered here; a refusal stays up for onlyMessage() to read.
    const DialogInfo first = waitForMessage();
    if (first.text.find("replace") != std::string::npos) // a device "exists" for the dialog
        app.pressButton(first.hwnd, IDYES);

    const std::string message = onlyMessage();
    EXPECT_NE(message.find(GetParam().file), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().reason), std::string::npos) << message;
    EXPECT_EQ(documentCaptions(), std::vector<std::string>{"notes.txt"});
    EXPECT_EQ(ReadFileBytes(path), "text");
    EXPECT_TRUE(closeAskedToSave());
}

constexpr const char* kDevice = " is the name of a device, not of a file.";

// The spellings vary because Windows reserves device names in any case and with any extension.
INSTANTIATE_TEST_SUITE_P(Names, DeviceSaveAsTest,
                         ::testing::Values(RefusedName{"Nul", "NUL", kDevice},
                                           RefusedName{"NulWithExtension", "nul.txt", kDevice},
                                           RefusedName{"Aux", "AUX.txt", kDevice},
                                           RefusedName{"Com3", "com3.log", kDevice}),
                         [](const ::testing::TestParamInfo<RefusedName>& info)
                         { return info.param.name; });

// A name of 260 characters or more: the first 259 name a trap that must stay shut.
std::string LongPathBeside(const ScratchDirectory& scratch, std::string& trap)
{
    std::string path = scratch.Path("");
    // A prefix of 40 characters gets 220 more, 260 in all. The prefix must stay shorter than 260,
    // since the unsigned difference would wrap.
    path += std::string(260 - path.size(), 'n');
    // MAX_PATH is 260 with the terminating zero, so 259 characters are what is left of the path
    // when it is cut to fit such a buffer.
    trap = path.substr(0, 259);
    return path;
}

class CommandLineRefusalTest : public SaveSafetyTest,
                               public ::testing::WithParamInterface<RefusedName>
{
};

// The program says why and ends; it opens nothing, so nothing can be saved over.
TEST_P(CommandLineRefusalTest, SaysWhyAndOpensNothing)
{
    std::string trap;
    const std::string longPath = LongPathBeside(scratch, trap);
    ASSERT_TRUE(WriteFileBytes(trap, "trap"));
    // Matches both *.txt and ?.txt, so a program that expanded the wildcards would find something
    // to open.
    scratch.Create("a.txt", "text");
    const std::string arg = GetParam().file == "LONG" ? longPath : GetParam().file;

    app.launch({arg}, scratch.Folder());

    const DialogInfo box = app.waitForMessageBox();
    EXPECT_NE(box.text.find(GetParam().reason), std::string::npos) << box.text;
    // The long path alone has 260 characters, so the message cannot quote it whole; the check
    // before this one proves that the shortening spares the reason.
    EXPECT_LE(box.text.size(), 255u);
    app.pressButton(box.hwnd, IDOK);
    // The trap is read only after the program has ended, when it can no longer write to it.
    app.waitForExit();
    EXPECT_EQ(ReadFileBytes(trap), "trap");
}

constexpr const char* kInvalidPath = " contains an invalid path.";

INSTANTIATE_TEST_SUITE_P(Names, CommandLineRefusalTest,
                         ::testing::Values(RefusedName{"PathOf260Characters", "LONG", kInvalidPath},
                                           RefusedName{"Wildcards", "*.txt", kInvalidPath},
                                           RefusedName{"QuestionMark", "?.txt", kInvalidPath},
                                           RefusedName{"Con", "CON", kDevice},
                                           RefusedName{"LptWithExtension", "lpt1.txt", kDevice}),
                         [](const ::testing::TestParamInfo<RefusedName>& info)
                         { return info.param.name; });

// What the Unix side says of a file: its mode, kind or link count.
std::string UnixStat(const std::string& format, const std::string& path)
{
    // The quotes allow spaces in the path; format is unquoted and must have none. Without -L, stat
    // describes a link itself and not its target, which the symbolic link case relies on.
    return UnixShell::Output("stat -c " + format + " '" + UnixShell::UnixPathOf(path) + "'");
}

class UnixSideTest : public SaveSafetyTest
{
protected:
    void SetUp() override
    {
        SaveSafetyTest::SetUp();
        // Skipping in SetUp keeps the test body from running at all.
        if (UnixShell::UnixPathOf(scratch.Folder()).empty())
            GTEST_SKIP() << "modes and links are checked from the Unix side of Wine";
    }
    // Opens path, types at the start of the text and saves, so "old" becomes "new old". Any
    // question during the save fails the case.
    void saveTyped(const std::string& path)
    {
        app.start({path});
        app.typeText("new ");
        app.command(CMD_FILE_SAVE);
        app.sync();
        EXPECT_TRUE(app.dialogs().empty());
    }
};

class ModeTest : public UnixSideTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(ModeTest, SaveKeepsWhoMayReadTheFile)
{
    const std::string path = scratch.Create("notes.txt", "old");
    UnixShell::Output(std::string("chmod ") + GetParam() + " '" + UnixShell::UnixPathOf(path) +
                      "'");
    // Proves that chmod took effect; otherwise the comparison after the save would say nothing.
    ASSERT_EQ(UnixStat("%a", path), GetParam());

    saveTyped(path);

    EXPECT_EQ(ReadFileBytes(path), "new old");
    EXPECT_EQ(UnixStat("%a", path), GetParam());
}

// A save that put a new file in place of the old would lose these: under a umask of 022, both 600
// and 664 would come back as 644.
INSTANTIATE_TEST_SUITE_P(Modes, ModeTest,
                         ::testing::Values("600", "640", "644", "664", "700", "755"));

TEST_F(UnixSideTest, SaveKeepsHiddenAndSystemAttributes)
{
    const std::string path = scratch.Create("notes.txt", "old");
    // CreateFile with CREATE_ALWAYS and plain attributes is denied on a hidden or system file, so
    // a save that opens it that way fails here.
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));

    saveTyped(path);

    EXPECT_EQ(ReadFileBytes(path), "new old");
    const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    // The mask ignores other bits, such as the archive bit, which a write may set.
    EXPECT_EQ(GetFileAttributesA(path.c_str()) & kept, kept);
}

TEST_F(UnixSideTest, ASymbolicLinkStaysALinkAndItsFileGetsTheText)
{
    const std::string real = scratch.Create("real.txt", "old");
    const std::string link = scratch.Path("link.txt");
    UnixShell::Output("ln -s real.txt '" + UnixShell::UnixPathOf(scratch.Folder()) + "/link.txt'");

    saveTyped(link);

    EXPECT_EQ(UnixStat("%F", link), "symbolic link");
    EXPECT_EQ(ReadFileBytes(real), "new old");
    // Exactly these two names: a temporary or backup file left by the save would show up here.
    EXPECT_EQ(FilesMatching(scratch.Folder(), "*"),
              (std::vector<std::string>{"link.txt", "real.txt"}));
}

TEST_F(UnixSideTest, EveryNameOfAHardLinkedFileSeesTheText)
{
    const std::string first = scratch.Create("first.txt", "old");
    const std::string second = scratch.Path("second.txt");
    ASSERT_TRUE(CreateHardLinkA(second.c_str(), first.c_str(), nullptr));

    saveTyped(first);

    EXPECT_EQ(ReadFileBytes(first), "new old");
    EXPECT_EQ(ReadFileBytes(second), "new old");
    // Both names still share one file. Had the save replaced first.txt with a new file, second.txt
    // would keep "old" and the count would be 1.
    EXPECT_EQ(UnixStat("%h", first), "2");
}

} // namespace
} // namespace e2e
