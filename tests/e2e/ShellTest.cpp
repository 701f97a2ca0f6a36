// Quillpad as the shell sees it: a DDE server on the topic "system" for the
// type it registered, and a window that takes dropped files.

#include "E2eFixture.h"

#include <dde.h>
#include <shellapi.h>
#include <shlobj.h>

#include <fstream>
#include <functional>
#include <optional>

namespace e2e
{
namespace
{

constexpr const char* kServiceName = "Quillpad";
constexpr const char* kShellTopic = "System"; // the shell's spelling
constexpr const char* kOpenDdeKey = "Text\\shell\\open\\ddeexec";
constexpr UINT_PTR kDdeAckPositive = 0x8000;
constexpr DWORD kPumpSlice = 50;

// Pumps this thread's queue until the condition holds; throws after the timeout.
void pumpUntil(const std::string& what, const std::function<bool()>& condition)
{
    const DWORD started = GetTickCount();
    while (!condition())
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        if (condition())
            return;
        if (GetTickCount() - started > kDefaultTimeout)
            throw DriverError("timed out waiting for " + what);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kPumpSlice, QS_ALLINPUT);
    }
}

// A DDE client that talks the way the shell does: initiate, execute, terminate.
class DdeClient
{
public:
    DdeClient()
    {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = windowProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "QuillpadTestDdeClient";
        RegisterClassA(&windowClass);
        m_window = CreateWindowExA(0, windowClass.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                   nullptr, windowClass.hInstance, nullptr);
        SetWindowLongPtrA(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~DdeClient()
    {
        if (m_server &&
            PostMessageA(m_server, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(m_window), 0))
        {
            try
            {
                pumpUntil("DDE terminate", [&] { return m_terminated; });
            }
            catch (const DriverError&)
            {
            }
        }
        DestroyWindow(m_window);
    }
    DdeClient(const DdeClient&) = delete;
    DdeClient& operator=(const DdeClient&) = delete;

    // Asks server for a conversation on the shell's service and topic.
    bool connect(HWND server)
    {
        ATOM service = GlobalAddAtomA(kServiceName);
        ATOM topic = GlobalAddAtomA(kShellTopic);
        SendMessageA(server, WM_DDE_INITIATE, reinterpret_cast<WPARAM>(m_window),
                     MAKELPARAM(service, topic));
        GlobalDeleteAtom(service);
        GlobalDeleteAtom(topic);
        return m_server == server;
    }

    // Sends one command; answers whether the server acknowledged it positively.
    bool execute(const std::string& command)
    {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, command.size() + 1);
        memcpy(GlobalLock(block), command.c_str(), command.size() + 1);
        GlobalUnlock(block);
        m_ackStatus.reset();
        if (!PostMessageA(m_server, WM_DDE_EXECUTE, reinterpret_cast<WPARAM>(m_window),
                          PackDDElParam(WM_DDE_EXECUTE, 0, reinterpret_cast<UINT_PTR>(block))))
        {
            GlobalFree(block);
            throw DriverError("cannot post WM_DDE_EXECUTE");
        }
        pumpUntil("DDE acknowledgement of " + command, [&] { return m_ackStatus.has_value(); });
        GlobalFree(block);
        return (*m_ackStatus & kDdeAckPositive) != 0;
    }

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* client = reinterpret_cast<DdeClient*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (client && client->receive(message, wParam, lParam))
            return 0;
        return DefWindowProcA(window, message, wParam, lParam);
    }

    bool receive(UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_DDE_TERMINATE)
        {
            m_terminated = true;
            return true;
        }
        if (message != WM_DDE_ACK)
            return false;
        if (!m_server)
        { // the answer to the initiate carries atoms that are ours to delete
            m_server = reinterpret_cast<HWND>(wParam);
            GlobalDeleteAtom(LOWORD(lParam));
            GlobalDeleteAtom(HIWORD(lParam));
            return true;
        }
        UINT_PTR status = 0;
        UINT_PTR block = 0;
        UnpackDDElParam(WM_DDE_ACK, lParam, &status, &block);
        FreeDDElParam(WM_DDE_ACK, lParam);
        m_ackStatus = status;
        return true;
    }

    HWND m_window = nullptr;
    HWND m_server = nullptr;
    std::optional<UINT_PTR> m_ackStatus;
    bool m_terminated = false;
};

// A drop the way the shell hands one over: a DROPFILES block with ANSI names
// in the memory of the program that receives it.
class RemoteDrop
{
public:
    RemoteDrop(DWORD processId, const std::vector<std::string>& paths)
        : m_process(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId))
    {
        DROPFILES header = {};
        header.pFiles = sizeof header;
        std::string block(reinterpret_cast<const char*>(&header), sizeof header);
        for (const std::string& path : paths)
            block += path + '\0';
        block += '\0';
        if (m_process)
            m_memory = VirtualAllocEx(m_process, nullptr, block.size(), MEM_COMMIT | MEM_RESERVE,
                                      PAGE_READWRITE);
        if (!m_memory ||
            !WriteProcessMemory(m_process, m_memory, block.data(), block.size(), nullptr))
            throw DriverError("cannot place the drop in Quillpad");
    }
    ~RemoteDrop()
    {
        if (m_memory)
            VirtualFreeEx(m_process, m_memory, 0, MEM_RELEASE);
        if (m_process)
            CloseHandle(m_process);
    }
    RemoteDrop(const RemoteDrop&) = delete;
    RemoteDrop& operator=(const RemoteDrop&) = delete;

    WPARAM handle() const { return reinterpret_cast<WPARAM>(m_memory); }

private:
    HANDLE m_process;
    void* m_memory = nullptr;
};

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
        m_folder = std::string(temp) + "Quillpad shell " + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(m_folder.c_str(), nullptr);
    }
    void TearDown() override
    {
        app.kill();
        for (const std::string& path : m_files)
            DeleteFileA(path.c_str());
        RemoveDirectoryA(m_folder.c_str());
    }

    std::string makeFile(const std::string& name)
    {
        std::string path = m_folder + "\\" + name;
        std::ofstream(path) << "Text of " << name << "\r\n";
        m_files.push_back(path);
        return path;
    }
    std::string folderPath(const std::string& name) const { return m_folder + "\\" + name; }

    // The command the shell sends for "open", as Quillpad registered it.
    static std::string openCommand(const std::string& path)
    {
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
    EXPECT_TRUE(app.documentWindows().empty());

    DdeClient client;
    ASSERT_TRUE(client.connect(main));
    EXPECT_TRUE(client.execute(openCommand(path)));
    app.sync();

    EXPECT_TRUE(IsWindowVisible(main));
    ASSERT_EQ(app.documentWindows().size(), 1u);
    EXPECT_EQ(activeDocumentTitle(), "notes.txt");
}

TEST_F(ShellTest, CommandsWhileTheAboutBoxIsUpAreAcknowledgedAndIgnored)
{
    app.start();
    const std::string path = makeFile("later.txt");
    app.command(CMD_APP_ABOUT);
    const DialogInfo about = app.readDialog(app.waitForDialog());

    DdeClient client;
    ASSERT_TRUE(client.connect(app.mainWindow()));
    EXPECT_TRUE(client.execute(openCommand(path)));
    app.sync();
    const DialogButton* ok = about.button("OK");
    ASSERT_NE(ok, nullptr);
    app.pressButton(about.hwnd, ok->id);
    app.sync();

    ASSERT_EQ(app.documentWindows().size(), 1u);
    EXPECT_EQ(activeDocumentTitle(), "Text1");
}

TEST_F(ShellTest, MalformedCommandsAreAcknowledgedAndChangeNothing)
{
    app.start();
    const std::string path = makeFile("never.txt");
    DdeClient client;
    ASSERT_TRUE(client.connect(app.mainWindow()));

    for (const std::string& command :
         {"[open(\"" + path, "[openfile(\"" + path + "\")]",
          "[printto(\"" + path + "\",\"PDF\",\"wineps.drv\")]", std::string()})
        EXPECT_TRUE(client.execute(command)) << command;
    app.sync();

    EXPECT_TRUE(app.dialogs().empty());
    ASSERT_EQ(app.documentWindows().size(), 1u);
    EXPECT_EQ(activeDocumentTitle(), "Text1");
}

TEST_F(ShellTest, DroppingThreeFilesOpensAllAndTheLastIsActive)
{
    app.start();
    const std::vector<std::string> paths = {makeFile("a.txt"), makeFile("b c.txt"),
                                            makeFile("d.txt")};

    RemoteDrop drop(app.processId(), paths);
    PostMessageA(app.mainWindow(), WM_DROPFILES, drop.handle(), 0);
    app.sync();

    EXPECT_EQ(app.documentWindows().size(), 4u);
    EXPECT_EQ(activeDocumentTitle(), "d.txt");
}

TEST_F(ShellTest, ADroppedFileThatCannotBeOpenedIsReportedAndTheOthersStillOpen)
{
    app.start();
    const std::vector<std::string> paths = {makeFile("first.txt"), folderPath("missing.txt"),
                                            makeFile("last.txt")};

    RemoteDrop drop(app.processId(), paths);
    PostMessageA(app.mainWindow(), WM_DROPFILES, drop.handle(), 0);
    const DialogInfo report = app.waitForMessageBox();
    EXPECT_NE(report.text.find("missing.txt"), std::string::npos) << report.text;
    ASSERT_FALSE(report.buttons.empty());
    app.pressButton(report.hwnd, report.buttons.front().id);
    app.sync();

    EXPECT_EQ(app.documentWindows().size(), 3u);
    EXPECT_EQ(activeDocumentTitle(), "last.txt");
}

} // namespace
} // namespace e2e
