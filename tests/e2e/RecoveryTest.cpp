// Typed text survives a kill: modified documents are kept aside once typing
// pauses, offered back at the next start, and never mixed between instances.

#include "DdeClient.h"
#include "E2eFixture.h"
#include "ScratchFolder.h"
#include "tests/support/UnixShell.h"
#include "text/TextConstants.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

namespace e2e
{
namespace
{

// Longer than the pause after which Quillpad writes a document aside.
constexpr DWORD kKeptAsideTimeout = 10000;

// Binary mode keeps each \r\n as it is on disk, so comparisons cover the line ends too. A file
// that cannot be opened gives an empty string.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The question of a start after a crash, naming the texts one a line.
std::string questionNaming(const std::vector<std::string>& names)
{
    // Puts a line break between names but none after the last: {"Text1", "notes.txt"} becomes
    // "Text1\nnotes.txt". The names must come in the order the program lists them. More than five
    // need a text of their own, since the program then shortens the list and this does not.
    std::string lines;
    for (const std::string& name : names)
        lines += (lines.empty() ? "" : "\n") + name;
    if (names.size() == 1)
        return "Quillpad did not end normally. Recover this unsaved document?\n\n" + lines +
               "\n\nNo discards it; Cancel keeps it for the next start.";
    return "Quillpad did not end normally. Recover these " + std::to_string(names.size()) +
           " unsaved documents?\n\n" + lines +
           "\n\nNo discards them; Cancel keeps them for the next start.";
}

size_t keptFiles()
{
    std::vector<std::string> names = recoveryFiles();
    // Counts finished files only: "1-1-1.qpr" counts, "1-1-2.qpr.tmp" does not. The length test
    // comes first because size() - 4 would wrap round for a name shorter than four characters.
    return static_cast<size_t>(std::count_if(names.begin(), names.end(),
                                             [](const std::string& name) {
                                                 return name.size() > 4 &&
                                                        name.substr(name.size() - 4) == ".qpr";
                                             }));
}

class RecoveryTest : public QuillpadTest
{
protected:
    // The count covers the whole recovery folder, which all running instances share, so with two
    // instances that each keep one document the number to wait for is 2. The instance passed in
    // only does the waiting. Tests call this before a kill, since text typed just before it may
    // not be written yet.
    void waitUntilKept(QuillpadDriver& instance, size_t files)
    {
        instance.waitUntil(
            std::to_string(files) + " documents kept aside", [&] { return keptFiles() == files; },
            kKeptAsideTimeout);
    }
    // Caption and text of every document window, sorted by caption.
    std::vector<std::pair<std::string, std::string>> documents(QuillpadDriver& instance)
    {
        std::vector<std::pair<std::string, std::string>> shown;
        for (HWND window : instance.documentWindows())
            shown.emplace_back(windowText(window), windowText(GetDlgItem(window, WID_CLIENT_PANE)));
        // Sorting makes the result independent of the order of the windows. The order is by byte
        // value, so expected lists put "Text1" before "notes.txt".
        std::sort(shown.begin(), shown.end());
        return shown;
    }
    // Compares the whole text, so both the names and their order are checked, and requires all
    // three buttons before it presses one. It works on the fixture's own instance only.
    void answerQuestion(const std::string& text, int button)
    {
        DialogInfo question = app.waitForMessageBox();
        EXPECT_EQ(question.caption, "Quillpad");
        EXPECT_EQ(question.text, text);
        ASSERT_NE(question.button("Yes"), nullptr);
        ASSERT_NE(question.button("No"), nullptr);
        ASSERT_NE(question.button("Cancel"), nullptr);
        app.pressButton(question.hwnd, button);
    }
    void expectNoQuestion()
    {
        // The start has to be handled first, or the check could run before a question had the
        // chance to appear. The text after << is evaluated only on failure, so front() is not
        // called on an empty list.
        app.sync();
        EXPECT_TRUE(app.dialogs().empty()) << app.readDialog(app.dialogs().front()).text;
    }
    // Types into Text1 and into an opened file, waits until both are kept, kills.
    void typeAndKill(const std::string& file)
    {
        app.start();
        // The \r is typed as Enter, and the edit control holds it as \r\n, which is how the
        // expected texts spell it.
        app.typeText("typed in Text1\rline two");
        app.command(CMD_FILE_OPEN);
        app.answerFileDialog(app.waitForFileDialog().hwnd, file);
        app.waitUntil("the file's window", [&] { return app.documentWindows().size() == 2; });
        // The caret of a freshly opened file stands at the start, so "old text" becomes "new old
        // text".
        app.typeText("new ");
        // Both documents must be on disk before the kill, or the next start would offer just one
        // of them.
        waitUntilKept(app, 2);
        app.kill();
    }
    // Exit, answering No to the save question of each modified document.
    void exitAnsweringNo(int modified)
    {
        app.command(CMD_APP_EXIT);
        for (int i = 0; i < modified; ++i)
            app.pressButton(app.waitForMessageBox().hwnd, IDNO);
        EXPECT_EQ(app.waitForExit(), 0u);
    }
};

TEST_F(RecoveryTest, YesBringsBackEveryDocumentModifiedAndSaveWritesItsFile)
{
    ScratchFolder folder;
    const std::string notes = folder.create("notes.txt", "old text\r\n");
    typeAndKill(notes);

    app.start();
    answerQuestion(questionNaming({"Text1", "notes.txt"}), IDYES);
    app.sync();
    // The blank Text1 of an ordinary start is not among the windows: the recovered document stands
    // under that name.
    EXPECT_EQ(documents(app),
              (std::vector<std::pair<std::string, std::string>>{
                  {"Text1", "typed in Text1\r\nline two"}, {"notes.txt", "new old text\r\n"}}));

    app.command(CMD_FILE_SAVE); // notes.txt is active: Save writes its file
    app.sync();
    EXPECT_TRUE(app.dialogs().empty());
    EXPECT_EQ(readFile(notes), "new old text\r\n");
    app.command(CMD_FILE_CLOSE); // saved: no question
    app.sync();
    app.command(CMD_FILE_CLOSE);
    DialogInfo save = app.waitForMessageBox();
    EXPECT_EQ(save.text, "Save changes to Text1?") << "the recovered text counts as modified";
    app.pressButton(save.hwnd, IDNO);
    // Both documents are closed by now, so Exit has nothing to ask about.
    exitAnsweringNo(0);
    EXPECT_TRUE(recoveryFiles().empty()) << "a normal end leaves nothing";

    // The empty folder is confirmed from the user's side as well: the next start has nothing to
    // offer.
    app.start();
    expectNoQuestion();
}

TEST_F(RecoveryTest, SavingARecoveredFileThatChangedSinceAsksFirst)
{
    ScratchFolder folder;
    const std::string notes = folder.create("notes.txt", "old text\r\n");
    typeAndKill(notes);
    // The file changes while no instance runs. The recovered document must therefore be measured
    // against the file as it was before the kill; comparing with its state at recovery would miss
    // the change.
    folder.create("notes.txt", "another program's text\r\n");

    app.start();
    answerQuestion(questionNaming({"Text1", "notes.txt"}), IDYES);
    app.sync();
    app.command(CMD_FILE_SAVE); // notes.txt is active
    DialogInfo question = app.waitForMessageBox();
    EXPECT_EQ(question.text, "notes.txt has been changed by another program since it was opened "
                             "or last saved.\n\nReplace it with this text?");
    app.pressButton(question.hwnd, IDNO);
    // After No, the other program's bytes must still be there, untouched by the recovered text.
    EXPECT_EQ(readFile(notes), "another program's text\r\n");
}

TEST_F(RecoveryTest, AStartForTheShellAsksOnceAnOpenShowsItsWindow)
{
    ScratchFolder folder;
    const std::string notes = folder.create("notes.txt", "old text\r\n");
    app.start();
    app.typeText("typed in Text1");
    waitUntilKept(app, 1);
    app.kill();

    // A start with -dde keeps its main window hidden. The question has to wait until an open
    // command brings the window up.
    app.launch({"-dde"});
    const HWND main = app.waitForMainWindow(false);
    app.sync();
    EXPECT_TRUE(app.dialogs().empty()) << "nothing is asked while the window is hidden";
    DdeClient client;
    ASSERT_TRUE(client.connect(main));
    // The command must be answered before the question is: the test presses Yes only after
    // execute() has returned, so a program that asked while handling the command would keep the
    // client waiting.
    EXPECT_TRUE(client.execute("[open(\"" + notes + "\")]"));
    answerQuestion(questionNaming({"Text1"}), IDYES);
    app.sync();
    EXPECT_EQ(documents(app), (std::vector<std::pair<std::string, std::string>>{
                                  {"Text1", "typed in Text1"}, {"notes.txt", "old text\r\n"}}));
}

// Saving, or closing without saving, ends what was kept: a kill afterwards offers nothing.
TEST_F(RecoveryTest, SaveOrCloseRemovesTheKeptCopySoALaterKillLeavesNothingToOffer)
{
    // Each case pairs a way of ending the unsaved state with the content that the file must have
    // afterwards. Save writes the typed text, while closing with No leaves the old one.
    const struct
    {
        const char* name;
        std::function<void()> end;
        const char* fileAfter;
    } cases[] = {
        {"Save", [&] { app.command(CMD_FILE_SAVE); }, "new old text\r\n"},
        {"Close, No",
         [&]
         {
             app.command(CMD_FILE_CLOSE);
             app.pressButton(app.waitForMessageBox().hwnd, IDNO);
         },
         "old text\r\n"},
    };
    for (const auto& c : cases)
    {
        // A new folder for each case gives notes.txt its old text again, whatever the case before
        // wrote.
        ScratchFolder folder;
        const std::string notes = folder.create("notes.txt", "old text\r\n");
        app.start({notes});
        app.typeText("new ");
        waitUntilKept(app, 1);
        c.end();
        app.sync();
        EXPECT_EQ(readFile(notes), c.fileAfter) << c.name;
        // Checked while the program still runs, so the kept copy has to go at the save or close
        // itself and not at exit.
        EXPECT_EQ(keptFiles(), 0u) << c.name;
        app.kill();

        app.start();
        expectNoQuestion();
        app.kill();
    }
}

TEST_F(RecoveryTest, NoDiscardsTheLeftOvers)
{
    ScratchFolder folder;
    typeAndKill(folder.create("notes.txt"));

    app.start();
    answerQuestion(questionNaming({"Text1", "notes.txt"}), IDNO);
    app.sync();
    EXPECT_EQ(documents(app), (std::vector<std::pair<std::string, std::string>>{{"Text1", ""}}));
    // recoveryFiles() is used rather than keptFiles(), so a temporary file left behind would fail
    // this too.
    EXPECT_TRUE(recoveryFiles().empty());
    // A kill instead of an exit: the cleaning up of a normal end cannot be what makes the next
    // start silent.
    app.kill();

    app.start();
    expectNoQuestion();
}

TEST_F(RecoveryTest, TheWindowTypedInLastIsTheOneKept)
{
    app.start();
    app.typeText("first ");
    // The second window shows the same document and starts with its text, so "second " typed at
    // its start gives "second first ". Two windows still make one kept file and one name in the
    // question.
    app.command(CMD_WINDOW_NEW);
    app.waitUntil("a second window", [&] { return app.documentWindows().size() == 2; });
    app.typeText("second "); // the new window's caret stands at the start
    waitUntilKept(app, 1);
    app.kill();

    app.start();
    answerQuestion(questionNaming({"Text1"}), IDYES);
    app.sync();
    EXPECT_EQ(documents(app),
              (std::vector<std::pair<std::string, std::string>>{{"Text1", "second first "}}));
}

TEST_F(RecoveryTest, ExitLeavesTheFolderEmpty)
{
    app.start();
    app.typeText("kept a moment");
    waitUntilKept(app, 1);
    // The document is still modified, so Exit asks once. Answering No must also remove the copy
    // that was kept.
    exitAnsweringNo(1);
    EXPECT_TRUE(recoveryFiles().empty());
}

TEST_F(RecoveryTest, AStartOffersOnlyTheKilledInstancesDocuments)
{
    QuillpadDriver other;
    app.start();
    app.typeText("from the killed one");
    waitUntilKept(app, 1);
    // This instance stays alive to the end of the test, so its file in the shared folder belongs
    // to a running process and must not be offered.
    other.start();
    other.typeText("from the running one");
    waitUntilKept(other, 2);
    app.kill();

    app.start();
    // The folder holds two files at this point, both for a document called Text1, yet the question
    // must name one.
    answerQuestion(questionNaming({"Text1"}), IDYES);
    app.sync();
    EXPECT_EQ(documents(app),
              (std::vector<std::pair<std::string, std::string>>{{"Text1", "from the killed one"}}));
    EXPECT_EQ(documents(other), (std::vector<std::pair<std::string, std::string>>{
                                    {"Text1", "from the running one"}}));
    EXPECT_EQ(keptFiles(), 2u)
        << "the running instance's file stays; the recovered text is kept anew";
}

TEST_F(RecoveryTest, TwoKilledInstancesOfOneFileGiveOneDocumentForItAndAnUntitledOneForTheOlderText)
{
    ScratchFolder folder;
    const std::string notes = folder.create("notes.txt", "old\r\n");
    QuillpadDriver other;
    app.start({notes});
    app.typeText("first ");
    // Waiting for the first text before the second is typed fixes which of the two is older. The
    // outcome depends on it: the later text gets notes.txt, the earlier one becomes untitled.
    waitUntilKept(app, 1);
    other.start({notes});
    other.typeText("second ");
    waitUntilKept(other, 2);
    app.kill();
    other.kill();

    app.start({notes}); // the file is open, unchanged, when the question comes
    answerQuestion(questionNaming({"notes.txt (as an untitled document)", "notes.txt"}), IDYES);
    app.sync();
    EXPECT_EQ(documents(app), (std::vector<std::pair<std::string, std::string>>{
                                  {"Text1", "first old\r\n"}, {"notes.txt", "second old\r\n"}}))
        << "the text kept last takes the file";

    // Save acts on the active document, so notes.txt is activated by name instead of relying on
    // which window recovery leaves in front.
    for (HWND window : app.documentWindows())
        if (windowText(window) == "notes.txt")
            SendMessageA(app.mdiClient(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
    app.command(CMD_FILE_SAVE);
    app.sync();
    EXPECT_TRUE(app.dialogs().empty()) << "no other window of the file wrote it meanwhile";
    EXPECT_EQ(readFile(notes), "second old\r\n");
}

// The users the folder's access list lets in; "?" for an entry that is not a
// plain allowing one.
std::vector<std::string> usersLetIn(const std::string& folder)
{
    DWORD size = 0;
    // With no buffer the call only reports the size it needs. The size stays 0 if the folder
    // cannot be read, and the check below then returns a text that matches no user, so the test
    // fails instead of passing by accident.
    GetFileSecurityA(folder.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &size);
    std::vector<BYTE> descriptor(size);
    BOOL present = FALSE, defaulted = FALSE;
    PACL list = nullptr;
    if (!size ||
        !GetFileSecurityA(folder.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(), size,
                          &size) ||
        !GetSecurityDescriptorDacl(descriptor.data(), &present, &list, &defaulted) || !present ||
        !list)
        return {"everyone (no access list)"};
    std::vector<std::string> users;
    for (DWORD i = 0; i < list->AceCount; ++i)
    {
        ACCESS_ALLOWED_ACE* entry = nullptr;
        // The entry points into the descriptor buffer, which must outlive the loop. The type is
        // tested before the account is read, because other kinds of entry may be laid out
        // differently.
        if (!GetAce(list, i, reinterpret_cast<void**>(&entry)) ||
            entry->Header.AceType != ACCESS_ALLOWED_ACE_TYPE)
        {
            users.push_back("?");
            continue;
        }
        char name[256] = "", domain[256] = "";
        // The call overwrites both sizes with the lengths it found, so they are set anew for each
        // entry. If the account cannot be looked up, the name stays empty and matches no real
        // user.
        DWORD nameSize = sizeof name, domainSize = sizeof domain;
        SID_NAME_USE use;
        // SidStart is the first part of an identifier stored inside the entry itself, so its
        // address is the address of the whole identifier.
        LookupAccountSidA(nullptr, &entry->SidStart, name, &nameSize, domain, &domainSize, &use);
        users.push_back(name);
    }
    return users;
}

std::string currentUser()
{
    char name[256] = "";
    // The size goes in as the room in the buffer, including the closing zero. A failed call leaves
    // the name empty.
    DWORD size = sizeof name;
    GetUserNameA(name, &size);
    return name;
}

TEST_F(RecoveryTest, NoOtherUserCanReadAKeptText)
{
    app.start();
    app.typeText("private words");
    waitUntilKept(app, 1);
    std::vector<std::string> users = usersLetIn(recoveryFolder());
    // Wine shows the platform's own account beside the owner.
    users.erase(std::remove(users.begin(), users.end(), "SYSTEM"), users.end());
    // The list must hold the owner exactly once; a further account, or a "?" entry, makes the
    // comparison fail.
    EXPECT_EQ(users, std::vector<std::string>{currentUser()});

    const std::string copy =
        UnixShell::UnixPathOf(recoveryFolder() + "\\" + recoveryFiles().front());
    // The access list has been checked by this point. Only the second half, an actual attempt to
    // read, depends on Wine and on root.
    if (copy.empty())
        GTEST_SKIP() << "reading as another user is tried from the Unix side of Wine";
    if (UnixShell::Output("id -u") != "0")
        GTEST_SKIP() << "reading as another user needs root, to become nobody";
    const std::string asNobody = "setpriv --reuid=nobody --regid=nogroup --clear-groups ";
    // A control for the next check: the same switch of user must be able to read a file open to
    // everybody. Otherwise "refused" could merely mean that setpriv or cat did not work.
    ASSERT_EQ(UnixShell::Output(asNobody + "cat /etc/passwd >/dev/null && echo read"), "read");
    EXPECT_EQ(UnixShell::Output(asNobody + "cat '" + copy + "' 2>/dev/null || echo refused"),
              "refused");
}

TEST_F(RecoveryTest, ShellOpensWhileTheQuestionIsUpRunAfterItAndFindTheRecoveredWindow)
{
    ScratchFolder folder;
    const std::string notes = folder.create("notes.txt", "old\r\n");
    const std::string other = folder.create("other.txt", "other\r\n");
    app.start({notes});
    app.typeText("typed ");
    waitUntilKept(app, 1);
    app.kill();

    app.start();
    const DialogInfo asked = app.waitForMessageBox();
    DdeClient client;
    ASSERT_TRUE(client.connect(app.mainWindow()));
    // Both opens are accepted while the question is still unanswered. They have to be held back
    // until the answer, or notes.txt would be opened from disk before its recovered text is there.
    EXPECT_TRUE(client.execute("[open(\"" + notes + "\")]"));
    EXPECT_TRUE(client.execute("[open(\"" + other + "\")]"));
    app.sync();
    EXPECT_EQ(asked.text, questionNaming({"notes.txt"}));
    app.pressButton(asked.hwnd, IDYES);

    // other.txt was asked for last, so once it is active the earlier open of notes.txt has run as
    // well.
    app.waitUntil("the kept opens to run",
                  [&] { return windowText(app.activeDocumentWindow()) == "other.txt"; });
    app.sync();
    EXPECT_EQ(documents(app),
              (std::vector<std::pair<std::string, std::string>>{
                  {"Text1", ""}, {"notes.txt", "typed old\r\n"}, {"other.txt", "other\r\n"}}))
        << "the open of notes.txt found its recovered window";
}

void makeRecoveryFolder()
{
    // CreateDirectoryA makes one level at a time, so the parent comes first. The results are not
    // checked because either folder may exist already, as when leaveText() is called several
    // times.
    CreateDirectoryA(recoveryFolder().substr(0, recoveryFolder().rfind('\\')).c_str(), nullptr);
    CreateDirectoryA(recoveryFolder().c_str(), nullptr);
}

// Files as a process that ended while writing them would leave them.
void leaveDamagedFiles()
{
    makeRecoveryFolder();
    // Both files hold a valid first line and nothing more. One has the name of a finished file,
    // the other that of a file still being written, so each is found damaged in its own way.
    for (const char* name : {"1-1-1.qpr", "1-1-2.qpr.tmp"})
        std::ofstream(recoveryFolder() + "\\" + name, std::ios::binary)
            << "Quillpad recovery 1\r\n";
}

TEST_F(RecoveryTest, DamagedAndHalfWrittenFilesAreRemovedWithoutAQuestion)
{
    leaveDamagedFiles();
    app.start();
    expectNoQuestion();
    // keptFiles() would overlook the .tmp file, so the whole folder is required to be empty.
    EXPECT_TRUE(recoveryFiles().empty());
}

// A text as an ended process (id 1) would have kept it, as its serial-th document.
void leaveText(int serial, const std::string& title, const std::string& text)
{
    makeRecoveryFolder();
    char length[16];
    // Ten digits with leading zeros: the six bytes of "text 1" give 0000000006. The largest 32-bit
    // value also has ten digits, so the buffer of 16 has room for it and the closing zero.
    snprintf(length, sizeof length, "%010u", static_cast<unsigned>(text.size()));
    // The path is left empty, so the text belongs to no file on disk, whatever its title says. The
    // text is written by its length, so a zero byte within it reaches the file.
    std::ofstream(recoveryFolder() + "\\1-1-" + std::to_string(serial) + ".qpr", std::ios::binary)
        << "Quillpad recovery 1\r\nProcess 1-1\r\nTime 2026-01-01 00:00:00 UTC\r\nPath \r\n"
           "Title "
        << title << "\r\nFile 0 0000000000000000 0\r\nLength " << length << "\r\n\r\n"
        << text;
}

TEST_F(RecoveryTest, TheQuestionNamesFiveDocumentsAndCountsTheRestAndOnlyNoDiscardsThem)
{
    for (int serial = 1; serial <= 7; ++serial)
        leaveText(serial, "Text" + std::to_string(serial), "text " + std::to_string(serial));
    // Written out in full because questionNaming() lists every name. Of the seven texts five are
    // named, which leaves "and 2 more".
    const std::string question = "Quillpad did not end normally. Recover these 7 unsaved "
                                 "documents?\n\nText1\nText2\nText3\nText4\nText5\nand 2 more"
                                 "\n\nNo discards them; Cancel keeps them for the next start.";

    app.start();
    const DialogInfo asked = app.waitForMessageBox();
    EXPECT_EQ(asked.text, question);
    ASSERT_NE(asked.button("Cancel"), nullptr);
    PostMessageA(asked.hwnd, WM_CLOSE, 0, 0); // the close box, which the platform answers Cancel
    app.waitForWindowGone(asked.hwnd);
    app.sync();
    EXPECT_EQ(documents(app), (std::vector<std::pair<std::string, std::string>>{{"Text1", ""}}));
    EXPECT_EQ(keptFiles(), 7u) << "Cancel keeps every text";
    // Only the blank Text1 is open, so no save question is expected. This normal end must not
    // remove the texts that Cancel kept.
    exitAnsweringNo(0);

    app.start();
    // The same question in full shows that all seven texts came through the Cancel and the exit.
    answerQuestion(question, IDNO);
    app.sync();
    EXPECT_TRUE(recoveryFiles().empty());
    exitAnsweringNo(0);

    app.start();
    expectNoQuestion();
}

TEST_F(RecoveryTest, APrintStartNeitherAsksNorTouchesTheKeptTexts)
{
    leaveText(1, "Text1", "kept");
    ScratchFolder folder;
    // No such file exists in the scratch folder, so the print start ends with a message about it.
    // That message must be the first box to appear; a recovery question would be taken for it and
    // fail the text check.
    app.launch({"/p", "missing.txt"}, folder.path());
    const DialogInfo box = app.waitForMessageBox();
    EXPECT_NE(box.text.find("missing.txt"), std::string::npos) << box.text;
    app.pressButton(box.hwnd, IDOK);
    app.waitForExit();
    EXPECT_EQ(keptFiles(), 1u);

    app.start();
    // The text is not just still on disk: an ordinary start can read it and offers it.
    answerQuestion(questionNaming({"Text1"}), IDNO);
}

// The name becomes part of the test's name, where GoogleTest takes no spaces or punctuation. The
// text is a std::string because one case has a zero byte inside, where a C string would end.
struct UnloadableText
{
    const char* name;
    std::string text;
    const char* message;
};

// GoogleTest calls this to show the parameter in its reports. The short name keeps the very long
// text of the size case out of them.
void PrintTo(const UnloadableText& unloadable, std::ostream* out)
{
    *out << unloadable.name;
}

class UnloadableTextTest : public RecoveryTest, public ::testing::WithParamInterface<UnloadableText>
{
};

TEST_P(UnloadableTextTest, StaysForTheNextStartAndItsMessageNamesTheDocument)
{
    // The text that cannot be loaded comes first, so the test also shows that its refusal does not
    // stop the one after it.
    leaveText(1, "notes.txt", GetParam().text);
    leaveText(2, "Text1", "loads");

    app.start();
    answerQuestion(questionNaming({"notes.txt", "Text1"}), IDYES);
    DialogInfo refused = app.waitForMessageBox();
    EXPECT_EQ(refused.text, GetParam().message);
    app.pressButton(refused.hwnd, IDOK);
    app.sync();
    EXPECT_EQ(documents(app),
              (std::vector<std::pair<std::string, std::string>>{{"Text1", "loads"}}));
    // The recovered Text1 counts as modified and brings one save question. After this normal end
    // its copy is gone while the refused text stays, so the next question names notes.txt alone.
    exitAnsweringNo(1);

    app.start();
    answerQuestion(questionNaming({"notes.txt"}), IDNO);
}

// The first text is one character over the limit, the smallest size that must be refused. The
// second is given its length, 6 + 1 + 5 = 12, because a string built without it would stop at the
// zero byte and hold just "before".
INSTANTIATE_TEST_SUITE_P(
    Texts, UnloadableTextTest,
    ::testing::Values(UnloadableText{"OverTheSizeLimit", std::string(TEXT_LIMIT + 1, 'x'),
                                     "The unsaved text of notes.txt is too large to open. It is "
                                     "kept for the next start."},
                      UnloadableText{"WithAZeroByte", std::string("before\0after", 12),
                                     "The unsaved text of notes.txt could not be read. It is kept "
                                     "for the next start."}),
    [](const ::testing::TestParamInfo<UnloadableText>& info) { return info.param.name; });

TEST_F(RecoveryTest, UnregisterRemovesTheFolder)
{
    // Files are put in first, because a folder that still has contents cannot be removed until it
    // is emptied.
    leaveDamagedFiles();
    app.launch({"/Unregister"});
    app.pressButton(app.waitForMessageBox().hwnd, IDOK);
    EXPECT_EQ(app.waitForExit(), 0u);
    // No attributes can be read once the folder itself is gone; emptying it would not be enough.
    EXPECT_EQ(GetFileAttributesA(recoveryFolder().c_str()), INVALID_FILE_ATTRIBUTES);
}

} // namespace
} // namespace e2e
