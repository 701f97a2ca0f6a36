// Quillpad as the shell sees it: a DDE server on the topic "system" for the
// type it registered, and a window that takes dropped files.

#include "DdeClient.h"
#include "E2eFixture.h"

#include <dde.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <fstream>

namespace e2e
{
namespace
{

// Reaches Quillpad by the shell's two routes: DDE execute commands, mostly built from the command
// registered for text files, and WM_DROPFILES with a block placed in Quillpad's own memory. The
// fixture gives a case its own folder of files; the case then starts Quillpad normally or hidden
// with -dde, sends commands or a drop, and checks document windows, captions and message boxes. An
// acknowledged command need not have been carried out yet, as one that arrives during a dialog
// waits for it to close. A normal start already has the document Text1, which the window counts
// include.
constexpr const char* kOpenDdeKey = "Text\\shell\\open\\ddeexec";

// A drop the way the shell hands one over: a DROPFILES block with ANSI names
// in the memory of the program that receives it.
class RemoteDrop
{
public:
    RemoteDrop(DWORD processId, const std::vector<std::string>& paths)
        : m_process(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId))
    {
        DROPFILES header = {};
        // The names follow directly behind the header. fWide stays zero from the initializer,
        // which marks them as ANSI.
        header.pFiles = sizeof header;
        std::string block(reinterpret_cast<const char*>(&header), sizeof header);
        for (const std::string& path : paths)
            block += path + '\0';
        // A second zero ends the list: a.txt and d.txt become "a.txt\0d.txt\0\0".
        block += '\0';
        // The block has to lie in Quillpad's address space, because a pointer from this process
        // would mean nothing there.
        if (m_process)
            m_memory = VirtualAllocEx(m_process, nullptr, block.size(), MEM_COMMIT | MEM_RESERVE,
                                      PAGE_READWRITE);
        if (!m_memory ||
            !WriteProcessMemory(m_process, m_memory, block.data(), block.size(), nullptr))
            throw DriverError("cannot place the drop in Quillpad");
    }
    // Freeing the remote block needs the process handle, so that is closed last. The object must
    // live until Quillpad has read the drop; the cases therefore sync or wait for a box before it
    // goes out of scope.
    ~RemoteDrop()
    {
        if (m_memory)
            VirtualFreeEx(m_process, m_memory, 0, MEM_RELEASE);
        if (m_process)
            CloseHandle(m_process);
    }
    RemoteDrop(const RemoteDrop&) = delete;
    RemoteDrop& operator=(const RemoteDrop&) = delete;

    // An address in Quillpad, passed as the HDROP; it must not be dereferenced in this process.
    WPARAM handle() const { return reinterpret_cast<WPARAM>(m_memory); }

private:
    HANDLE m_process;
    void* m_memory = nullptr;
};

// Reads the unnamed value of a key. A missing key gives an empty string, and so does a value that
// does not fit the 520 bytes with its terminating zero.
std::string classesDefault(const std::string& key)
{
    char text[520] = "";
    LONG size = sizeof text;
    return RegQueryValueA(HKEY_CLASSES_ROOT, key.c_str(), text, &size) == ERROR_SUCCESS ? text : "";
}

class ShellTest : public QuillpadTest
{
protected:
    void SetUp() override
    {
        QuillpadTest::SetUp();
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        // The spaces put every path made here to the test of quoting, and the process id keeps
        // runs at the same time apart.
        m_folder = std::string(temp) + "Quillpad shell " + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(m_folder.c_str(), nullptr);
    }
    void TearDown() override
    {
        // The program goes first so that it holds no file open, then the files, because
        // RemoveDirectory only removes an empty folder.
        app.kill();
        for (const std::string& path : m_files)
            DeleteFileA(path.c_str());
        RemoveDirectoryA(m_folder.c_str());
    }

    std::string makeFile(const std::string& name)
    {
        std::string path = m_folder + "\\" + name;
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its path is handed out.
        std::ofstream(path) << "Text of " << name << "\r\n";
        m_files.push_back(path);
        return path;
    }
    // Only builds the path, so it also serves for files that must not exist; an empty name gives
    // the folder with its trailing backslash.
    std::string folderPath(const std::string& name) const { return m_folder + "\\" + name; }

    // The command the shell sends for "open", as Quillpad registered it.
    static std::string openCommand(const std::string& path)
    {
        // With [open("%1")] registered, C:\a.txt gives [open("C:\a.txt")]. A command without %1 is
        // returned unchanged, and one that is not registered is empty.
        std::string command = classesDefault(kOpenDdeKey);
        const size_t field = command.find("%1");
        return field == std::string::npos ? command : command.replace(field, 2, path);
    }

    std::string activeDocumentTitle() { return windowText(app.activeDocumentWindow()); }

    std::string m_folder;
    std::vector<std::string> m_files;
};

TEST_F(ShellTest, OpeningAFileFromTheShellOpensItInTheRunningMinimizedInstanceAndRestoresIt)
{
    app.start();
    const std::string path = makeFile("letter one.txt");
    ShowWindow(app.mainWindow(), SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(app.mainWindow()));

    // ShellExecute reports success by a value above 32; it may return before the document is open,
    // hence the wait that follows.
    ASSERT_GT(reinterpret_cast<INT_PTR>(
                  ShellExecuteA(nullptr, "open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL)),
              32);
    app.waitUntil("letter one.txt to open", [&] { return app.documentWindows().size() == 2; });

    EXPECT_EQ(activeDocumentTitle(), "letter one.txt");
    EXPECT_FALSE(IsIconic(app.mainWindow()));
    EXPECT_TRUE(IsWindowVisible(app.mainWindow()));
    EXPECT_EQ(GetForegroundWindow(), app.mainWindow());
}

TEST_F(ShellTest, StartedForDdeItStaysHiddenUntilTheOpenCommandShowsIt)
{
    const std::string path = makeFile("notes.txt");
    app.launch({"-dde"});
    const HWND main = app.waitForMainWindow(false);
    app.sync();
    EXPECT_FALSE(IsWindowVisible(main));
    // Unlike a normal start, there is no Text1 here, so the one window expected after the command
    // is the file's.
    EXPECT_TRUE(app.documentWindows().empty());

    DdeClient client;
    ASSERT_TRUE(client.connect(main));
    EXPECT_TRUE(client.execute(openCommand(path)));
    app.sync();

    EXPECT_TRUE(IsWindowVisible(main));
    ASSERT_EQ(app.documentWindows().size(), 1u);
    EXPECT_EQ(activeDocumentTitle(), "notes.txt");
}

TEST_F(ShellTest, ACommandWhileTheAboutBoxIsUpOpensItsFileOnceTheBoxCloses)
{
    app.start();
    const std::string path = makeFile("later.txt");
    app.command(CMD_APP_ABOUT);
    const DialogInfo about = app.readDialog(app.waitForDialog());

    DdeClient client;
    ASSERT_TRUE(client.connect(app.mainWindow()));
    // The command is acknowledged while the box is still up, though its file may open only later;
    // the client is not kept waiting for the user.
    EXPECT_TRUE(client.execute(openCommand(path)));
    app.sync();
    EXPECT_EQ(app.documentWindows().size(), 1u) << "nothing opens behind the box";
    const DialogButton* ok = about.button("OK");
    ASSERT_NE(ok, nullptr);
    app.pressButton(about.hwnd, ok->id);

    app.waitUntil("later.txt to open", [&] { return app.documentWindows().size() == 2; });
    EXPECT_EQ(activeDocumentTitle(), "later.txt");
}

TEST_F(ShellTest, CommandsWhileAMessageBoxIsUpAreCarriedOutInTheOrderReceivedOnceItCloses)
{
    app.start();
    const std::string first = makeFile("first.txt");
    const std::string second = makeFile("second.txt");
    app.typeText("typed");
    app.command(CMD_FILE_CLOSE);
    const DialogInfo question = app.waitForMessageBox();
    ASSERT_EQ(question.text, "Save changes to Text1?");

    DdeClient client;
    ASSERT_TRUE(client.connect(app.mainWindow()));
    EXPECT_TRUE(client.execute(openCommand(first)));
    EXPECT_TRUE(client.execute(openCommand(second)));
    app.sync();
    EXPECT_EQ(app.documentWindows().size(), 1u) << "nothing opens behind the box";
    // Cancel keeps Text1 open, so three windows are expected: Text1 and the two files.
    app.pressButton(question.hwnd, IDCANCEL);

    app.waitUntil("both files to open", [&] { return app.documentWindows().size() == 3; });
    app.sync();
    EXPECT_EQ(activeDocumentTitle(), "second.txt") << "the one received last opens last";
    std::vector<std::string> captions = documentCaptions();
    // The order of opening is proved by the active document, so here only the set of captions
    // matters. Capitals sort before small letters, which puts Text1 first.
    std::sort(captions.begin(), captions.end());
    EXPECT_EQ(captions, (std::vector<std::string>{"Text1", "first.txt", "second.txt"}));
}

TEST_F(ShellTest, MalformedCommandsAreAcknowledgedAndChangeNothing)
{
    app.start();
    const std::string path = makeFile("never.txt");
    DdeClient client;
    ASSERT_TRUE(client.connect(app.mainWindow()));

    // In turn: a command that breaks off inside its argument, an unknown verb, a printto with
    // three arguments instead of four, and an empty command.
    for (const std::string& command :
         {"[open(\"" + path, "[openfile(\"" + path + "\")]",
          "[printto(\"" + path + "\",\"PDF\",\"wineps.drv\")]", std::string()})
        EXPECT_TRUE(client.execute(command)) << command;
    app.sync();

    EXPECT_TRUE(app.dialogs().empty());
    ASSERT_EQ(app.documentWindows().size(), 1u);
    EXPECT_EQ(activeDocumentTitle(), "Text1");
}

// A name cut to 259 characters would be another file: the trap beside it stays shut.
TEST_F(ShellTest, APathTooLongIsRefusedWhetherDroppedOrSentByTheShell)
{
    app.start();
    const std::string folder = folderPath("");
    // With a folder prefix of 50 characters the name gets 209, so the trap's path has exactly 259
    // and tooLong, one longer, begins with all of it. The prefix must be shorter than 259.
    const std::string trap = makeFile(std::string(259 - folder.size(), 'n'));
    const std::string tooLong = trap + "n";
    auto expectRefusal = [&](const char* route)
    {
        const DialogInfo box = app.waitForMessageBox();
        // Compares only the ending, 26 characters like the expected text, because the path before
        // it may be shortened.
        EXPECT_EQ(box.text.substr(box.text.size() - 26), " contains an invalid path.") << route;
        app.pressButton(box.hwnd, IDOK);
        app.sync();
        // Had the cut name been opened, the trap would be a second document.
        EXPECT_EQ(app.documentWindows().size(), 1u) << route;
    };

    RemoteDrop drop(app.processId(), {tooLong});
    PostMessageA(app.mainWindow(), WM_DROPFILES, drop.handle(), 0);
    expectRefusal("dropped");
    DdeClient client;
    ASSERT_TRUE(client.connect(app.mainWindow()));
    // The acknowledgement is left unchecked; what counts is the box that follows.
    client.execute(openCommand(tooLong));
    expectRefusal("shell");
    EXPECT_EQ(activeDocumentTitle(), "Text1");
}

TEST_F(ShellTest, APrintToWithANameLongerThanAnyPrinterHasIsRefusedAndTheProgramGoesOn)
{
    app.start();
    const std::string path = makeFile("long.txt");
    DdeClient client;
    ASSERT_TRUE(client.connect(app.mainWindow()));

    // All four arguments are present, unlike in the malformed printto, so the command gets as far
    // as the print job and fails there. The third one is the oversized one.
    EXPECT_TRUE(client.execute("[printto(\"" + path + "\",\"prn\",\"" + std::string(400, 'P') +
                               "\",\"port\")]"));
    const DialogInfo box = app.waitForMessageBox();
    EXPECT_EQ("Could not start print job.", box.text);
    app.pressButton(box.hwnd, IDOK);
    app.sync();

    ASSERT_TRUE(app.running());
    ASSERT_EQ(app.documentWindows().size(), 1u) << "the document opened for printing is closed";
    EXPECT_EQ(activeDocumentTitle(), "Text1");
}

// Posts an initiate from a window whose thread then stops taking messages.
class SleepingDdeClient
{
public:
    // Returns once the initiate is posted or the wait times out, so what the test does next
    // normally comes after it in Quillpad's queue. Both events must exist before the thread
    // starts, since run() uses them through this object.
    explicit SleepingDdeClient(HWND server) : m_server(server)
    {
        m_wake = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        m_posted = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        m_thread = CreateThread(nullptr, 0, run, this, 0, nullptr);
        WaitForSingleObject(m_posted, kDefaultTimeout);
    }
    // The thread is woken and waited for before the handles are closed, because it still uses this
    // object and its events until it ends.
    ~SleepingDdeClient()
    {
        SetEvent(m_wake);
        WaitForSingleObject(m_thread, kDefaultTimeout);
        CloseHandle(m_thread);
        CloseHandle(m_posted);
        CloseHandle(m_wake);
    }
    SleepingDdeClient(const SleepingDdeClient&) = delete;
    SleepingDdeClient& operator=(const SleepingDdeClient&) = delete;

private:
    static DWORD WINAPI run(void* parameter)
    {
        auto* self = static_cast<SleepingDdeClient*>(parameter);
        HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      nullptr, nullptr);
        // Posted, not sent: a thread waiting in SendMessage still handles messages sent to it, and
        // so would answer after all. Atom names ignore case, so "System" matches the topic
        // "system".
        PostMessageA(self->m_server, WM_DDE_INITIATE, reinterpret_cast<WPARAM>(window),
                     MAKELPARAM(GlobalAddAtomA("Quillpad"), GlobalAddAtomA("System")));
        SetEvent(self->m_posted);
        // No message loop runs here. An acknowledgement sent to this window with a plain
        // SendMessage would block the server until the thread wakes.
        WaitForSingleObject(self->m_wake, INFINITE);
        // A window can only be destroyed by the thread that created it, so this cannot move to the
        // destructor.
        DestroyWindow(window);
        return 0;
    }

    HWND m_server;
    HANDLE m_wake = nullptr;
    HANDLE m_posted = nullptr;
    HANDLE m_thread = nullptr;
};

TEST_F(ShellTest, AClientThatStopsAnsweringDoesNotFreezeTheProgram)
{
    app.start();
    SleepingDdeClient sleeper(app.mainWindow());

    app.sync(); // throws when the program no longer takes messages
    // Taking messages is not enough; a command must still have its effect, a second document
    // beside Text1.
    app.command(CMD_FILE_NEW);
    app.sync();
    EXPECT_EQ(app.documentWindows().size(), 2u);
}

TEST_F(ShellTest, StartedForTheShellItEndsWhenItsPrintCommandFails)
{
    app.launch({"-dde"});
    const HWND main = app.waitForMainWindow(false);
    DdeClient client;
    ASSERT_TRUE(client.connect(main));

    // The file is never created, so opening it for printing fails.
    EXPECT_TRUE(client.execute("[print(\"" + folderPath("missing.txt") + "\")]"));
    const DialogInfo box = app.waitForMessageBox();
    EXPECT_NE(box.text.find("missing.txt"), std::string::npos) << box.text;
    app.pressButton(box.hwnd, IDOK);

    // Started hidden and left without a document, the program would otherwise linger unseen. The
    // failed command does not change its exit code.
    EXPECT_EQ(0u, app.waitForExit());
}

TEST_F(ShellTest, DroppingThreeFilesOpensAllAndTheLastIsActive)
{
    app.start();
    const std::vector<std::string> paths = {makeFile("a.txt"), makeFile("b c.txt"),
                                            makeFile("d.txt")};

    RemoteDrop drop(app.processId(), paths);
    PostMessageA(app.mainWindow(), WM_DROPFILES, drop.handle(), 0);
    app.sync();

    // Text1 and the three dropped files; they open in the order of the block, so d.txt ends up
    // active.
    EXPECT_EQ(app.documentWindows().size(), 4u);
    EXPECT_EQ(activeDocumentTitle(), "d.txt");
}

TEST_F(ShellTest, ADroppedFileThatCannotBeOpenedIsReportedAndTheOthersStillOpen)
{
    app.start();
    // The missing file stands between two good ones, so stopping at the first failure would leave
    // last.txt unopened.
    const std::vector<std::string> paths = {makeFile("first.txt"), folderPath("missing.txt"),
                                            makeFile("last.txt")};

    RemoteDrop drop(app.processId(), paths);
    PostMessageA(app.mainWindow(), WM_DROPFILES, drop.handle(), 0);
    const DialogInfo report = app.waitForMessageBox();
    EXPECT_NE(report.text.find("missing.txt"), std::string::npos) << report.text;
    ASSERT_FALSE(report.buttons.empty());
    app.pressButton(report.hwnd, report.buttons.front().id);
    app.sync();

    // Text1, first.txt and last.txt; the missing file leaves no empty document behind.
    EXPECT_EQ(app.documentWindows().size(), 3u);
    EXPECT_EQ(activeDocumentTitle(), "last.txt");
}

} // namespace
} // namespace e2e
