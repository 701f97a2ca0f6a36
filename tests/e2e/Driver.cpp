/*
 * Starts Quillpad as a separate process and operates it from outside, through window messages and
 * a hook DLL. Process owns the running program; Probe shares a memory block with the hook in the
 * program's main thread and answers what plain messages cannot, such as menus, focus and key
 * state. Actions are mostly posted, so they return before the program has acted, and `sync` or one
 * of the waits must come before a result is read. The waits poll and throw DriverError on a
 * timeout, and those built on waitFor also report a program that has ended. Process and probe are
 * created and dropped together, the probe first, since its hook lives in that process.
 */
#include "Driver.h"

#include "ProbeProtocol.h"

#include <commctrl.h>

#include <cstdlib>
#include <cstring>

#ifndef QUILLPAD_EXE_PATH
// Used when the environment variable QUILLPAD_EXE is unset or empty. A build can define its own
// path.
#define QUILLPAD_EXE_PATH "Quillpad.exe"
#endif

namespace e2e
{

namespace
{

// Milliseconds between two looks at a condition, and the longest a missed probe signal can delay
// an answer.
constexpr DWORD kPollInterval = 5;
// Milliseconds one sent message may take before the window counts as not answering.
constexpr DWORD kMessageTimeout = 2000;
// Bytes reserved in the program for the text of one status pane.
constexpr size_t kStatusTextRoom = 64 * 1024;

// Sole owner of a kernel handle. Copying is disabled because two owners would close the same
// handle twice. Null and INVALID_HANDLE_VALUE both count as no handle.
class UniqueHandle
{
public:
    explicit UniqueHandle(HANDLE handle = nullptr) : m_handle(handle) {}
    ~UniqueHandle() { reset(); }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    HANDLE get() const { return m_handle; }
    void reset(HANDLE handle = nullptr)
    {
        if (m_handle && m_handle != INVALID_HANDLE_VALUE)
            CloseHandle(m_handle);
        m_handle = handle;
    }

private:
    HANDLE m_handle;
};

// Must run directly after the failed call, since another API call can overwrite the last error.
std::string lastErrorText(const char* what)
{
    return std::string(what) + " failed with error " + std::to_string(GetLastError());
}

// Makes one argument survive command line parsing. Text without blanks or quotes passes unchanged,
// `a b` becomes `"a b"`, and an empty argument becomes `""` so that it is not lost. Quotes inside
// get a backslash.
std::string quoteArgument(const std::string& arg)
{
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos)
        return arg;
    std::string quoted = "\"";
    for (char c : arg)
    {
        if (c == '"')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// The null module stands for the executable of this test process. The result keeps its final
// separator so that a file name can be appended; without a separator npos + 1 wraps to 0 and the
// result is empty.
std::string directoryOfThisModule()
{
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dir = path;
    return dir.substr(0, dir.find_last_of("\\/") + 1);
}

// A few bytes inside the target for messages that take a pointer.
class RemoteBuffer
{
public:
    // The memory is allocated in the other process because the common control messages used here
    // are not marshalled: the control would take a pointer into this process for one of its own.
    RemoteBuffer(HANDLE process, size_t size) : m_process(process), m_size(size)
    {
        m_address =
            VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        if (!m_address)
            throw DriverError(lastErrorText("VirtualAllocEx"));
    }
    ~RemoteBuffer() { VirtualFreeEx(m_process, m_address, 0, MEM_RELEASE); }
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;

    // An address in the target process. It is meant for message parameters and must not be
    // dereferenced here.
    LPARAM address() const { return reinterpret_cast<LPARAM>(m_address); }
    // Copies the bytes back as a T, so T must be a plain structure no larger than the buffer. If
    // the copy fails, the value stays zeroed.
    template <class T> T read() const
    {
        T value = {};
        SIZE_T done = 0;
        ReadProcessMemory(m_process, m_address, &value, sizeof(value), &done);
        return value;
    }
    // `offset` lets a structure and the data it points to share one buffer, as listedFileIndex
    // does.
    void write(const void* bytes, size_t size, size_t offset = 0) const
    {
        SIZE_T done = 0;
        WriteProcessMemory(m_process, static_cast<char*>(m_address) + offset, bytes, size, &done);
    }
    std::string readString() const
    {
        // One byte more than the buffer, so the text ends in a zero even if the program filled the
        // buffer completely.
        std::vector<char> bytes(m_size + 1, '\0');
        SIZE_T read = 0;
        ReadProcessMemory(m_process, m_address, bytes.data(), m_size, &read);
        return std::string(bytes.data());
    }

private:
    HANDLE m_process;
    size_t m_size;
    void* m_address;
};

// SendMessage with a limit, so that a hung program fails the test instead of blocking it. The
// answer comes back through `result`; the call's own return value only says whether there was one.
LRESULT sendWithTimeout(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(window, message, wParam, lParam, SMTO_ABORTIFHUNG, kMessageTimeout,
                             &result))
        throw DriverError("window " + std::to_string(reinterpret_cast<UINT_PTR>(window)) +
                          " did not answer message " + std::to_string(message));
    return static_cast<LRESULT>(result);
}

// EnumWindows takes a plain function pointer, so the address of `visit` travels in the LPARAM.
// That is valid because the enumeration ends before this function returns. The callback returns
// TRUE to keep it going, so a visitor cannot stop early.
template <typename Visit> void forEachTopLevelWindow(Visit visit)
{
    EnumWindows(
        [](HWND window, LPARAM context) -> BOOL
        {
            (*reinterpret_cast<Visit*>(context))(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&visit));
}

// Visits all descendants of `parent`, not just its direct children.
template <typename Visit> void forEachChild(HWND parent, Visit visit)
{
    EnumChildWindows(
        parent,
        [](HWND window, LPARAM context) -> BOOL
        {
            (*reinterpret_cast<Visit*>(context))(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&visit));
}

DWORD processOf(HWND window)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    return pid;
}

std::string buttonLabel(const std::string& text)
{
    return withoutMnemonics(text);
}

// Wine hands a Unicode combo box's items across processes as wide text
// whatever the caller's character set, so ask in wide text and convert.
std::vector<std::string> comboItems(HWND combo)
{
    std::vector<std::string> items;
    const LRESULT count = sendWithTimeout(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i)
    {
        const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, i, 0);
        std::vector<wchar_t> wide(length + 1, L'\0');
        SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(wide.data()));
        // Room for two bytes per wide character, as double-byte code pages need. Four characters
        // give 5 wide elements with the terminator and 11 bytes here.
        std::vector<char> text(2 * wide.size() + 1, '\0');
        WideCharToMultiByte(CP_ACP, 0, wide.data(), -1, text.data(), static_cast<int>(text.size()),
                            nullptr, nullptr);
        items.emplace_back(text.data());
    }
    return items;
}

// Turns the probe's flat list of records into a tree. `levels[d]` points to the item list that a
// record of depth d joins. Depths 0, 1, 0 put the first item in the bar, the second in the first
// one's `items`, and the third in the bar again. A record may be at most one level deeper than the
// one before it, or its list pointer would be null.
MenuBar buildMenu(const probe::Block& block)
{
    MenuBar bar;
    std::vector<std::vector<MenuItem>*> levels{&bar};
    for (int i = 0; i < block.recordCount; ++i)
    {
        const probe::MenuRecord& r = block.records[i];
        // Cuts off the deeper lists before anything is appended. This also keeps the pointers
        // valid: appending may move the items of `levels[r.depth]`, and pointers into those items
        // are dropped here.
        levels.resize(r.depth + 1);
        MenuItem item;
        item.text = r.text;
        // A popup has no command id of its own, so it is given 0.
        item.id = r.isPopup ? 0 : r.id;
        item.grayed = r.state & MF_GRAYED;
        item.disabled = r.state & MF_DISABLED;
        item.checked = r.state & MF_CHECKED;
        item.separator = r.type & MFT_SEPARATOR;
        item.popup = r.isPopup;
        item.bitmap = r.type & MFT_BITMAP;
        levels[r.depth]->push_back(item);
        // The new item's own list becomes the next level, ready for a record that is one deeper.
        levels.push_back(&levels[r.depth]->back().items);
    }
    return bar;
}

} // namespace

const char* iconName(StdIcon icon)
{
    switch (icon)
    {
    case StdIcon::None:
        return "none";
    case StdIcon::Exclamation:
        return "exclamation";
    case StdIcon::Hand:
        return "hand";
    case StdIcon::Question:
        return "question";
    case StdIcon::Asterisk:
        return "asterisk";
    case StdIcon::Other:
        return "other";
    }
    return "?";
}

bool DialogInfo::hasStatic(const std::string& wanted) const
{
    for (const std::string& s : statics)
        if (s == wanted)
            return true;
    return false;
}

// Compares labels with the mnemonic markers removed. The pointer leads into this object's
// `buttons`, so it is valid only as long as the DialogInfo lives and its list is unchanged. Null
// means there is no such button.
const DialogButton* DialogInfo::button(const std::string& textWithoutMnemonic) const
{
    for (const DialogButton& b : buttons)
        if (buttonLabel(b.text) == textWithoutMnemonic)
            return &b;
    return nullptr;
}

// Uses WM_GETTEXT rather than GetWindowText, which does not fetch the text of a control in another
// process. If the text grows between the two messages, the result is cut to the buffer.
std::string windowText(HWND window)
{
    const LRESULT length = sendWithTimeout(window, WM_GETTEXTLENGTH, 0, 0);
    std::vector<char> text(length + 2, '\0');
    sendWithTimeout(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    return std::string(text.data());
}

std::string className(HWND window)
{
    char name[256] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

// Under Wine, drive Z: stands for the root of the Unix file system, so "/tmp/a.txt" becomes
// "Z:\\tmp\\a.txt". Paths that do not start with a slash pass unchanged, and so does an empty one,
// which Process then treats as no directory.
std::string toWindowsPath(const std::string& path)
{
    if (path.empty() || path[0] != '/')
        return path;
    std::string dos = "Z:" + path;
    for (char& c : dos)
        if (c == '/')
            c = '\\';
    return dos;
}

std::string defaultExePath()
{
    const char* fromEnvironment = std::getenv("QUILLPAD_EXE");
    return toWindowsPath(fromEnvironment && *fromEnvironment ? fromEnvironment : QUILLPAD_EXE_PATH);
}

// ---------------------------------------------------------------- Process

class QuillpadDriver::Process
{
public:
    Process(const std::string& commandLine, const std::string& workDir)
    {
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info = {};
        // CreateProcess expects a writable command line, so it gets a copy with its own
        // terminator. The program's path is the first word of that line, which is why it has to be
        // quoted when it contains blanks.
        std::vector<char> line(commandLine.begin(), commandLine.end());
        line.push_back('\0');
        if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            workDir.empty() ? nullptr : workDir.c_str(), &startup, &info))
            throw DriverError(lastErrorText(("starting " + commandLine).c_str()));
        m_process.reset(info.hProcess);
        m_thread.reset(info.hThread);
        m_pid = info.dwProcessId;
        m_tid = info.dwThreadId;
    }
    ~Process() { kill(); }

    HANDLE handle() const { return m_process.get(); }
    DWORD pid() const { return m_pid; }
    DWORD tid() const { return m_tid; }
    // Asks the process handle, not the exit code: a program that ended with 259 would have the
    // same code as one still active.
    bool running() const { return WaitForSingleObject(m_process.get(), 0) == WAIT_TIMEOUT; }
    bool wait(DWORD timeout) const
    {
        return WaitForSingleObject(m_process.get(), timeout) == WAIT_OBJECT_0;
    }
    DWORD exitCode() const
    {
        DWORD code = STILL_ACTIVE;
        // While the program runs this gives STILL_ACTIVE, so call it after the program has ended.
        GetExitCodeProcess(m_process.get(), &code);
        return code;
    }
    void kill()
    {
        if (running())
        {
            TerminateProcess(m_process.get(), 255);
            // TerminateProcess only starts the termination. Waiting makes sure that the program
            // has gone, along with its windows, before another one is started.
            wait(kDefaultTimeout);
        }
    }

private:
    UniqueHandle m_process;
    UniqueHandle m_thread;
    DWORD m_pid = 0;
    DWORD m_tid = 0;
};

// ---------------------------------------------------------------- Probe

class QuillpadDriver::Probe
{
public:
    Probe(DWORD pid, DWORD tid) : m_message(RegisterWindowMessageA(probe::kMessageName))
    {
        // The block comes first: it must exist and be zeroed before hook code can run in the
        // program.
        createSharedBlock(pid);
        installHook(tid);
    }
    ~Probe()
    {
        // The hook goes before the library that contains its procedure. The mapping and event
        // handles are members and are closed after this body, so the view is unmapped before its
        // mapping is closed.
        if (m_hook)
            UnhookWindowsHookEx(m_hook);
        if (m_block)
            UnmapViewOfFile(m_block);
        if (m_library)
            FreeLibrary(m_library);
    }
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;

    const probe::Block& block() const { return *m_block; }

    // Carries out one request and returns its result. Further data, such as menu records, stays in
    // `block()` until another request replaces it, so read it first. Throws when the message
    // cannot be posted, no answer comes in time, or the probe reports a failure.
    UINT64 request(HWND postTo, probe::Op op, UINT64 arg0 = 0, UINT64 arg1 = 0,
                   DWORD timeout = kDefaultTimeout)
    {
        // A fresh number per request, so a late answer to a request that timed out is not taken
        // for the answer to this one.
        const LONG seq = m_block->requestSeq + 1;
        m_block->op = op;
        m_block->arg0 = arg0;
        m_block->arg1 = arg1;
        m_block->requestSeq = seq;
        // Clears a signal left over from an earlier request. Without this the first wait could
        // return at once for nothing.
        ResetEvent(m_done.get());
        // The message is posted last, when the block is completely filled in. It queues behind
        // messages posted earlier to the same thread, and `sync` relies on that.
        if (!PostMessageA(postTo, m_message, seq, 0))
            throw DriverError(lastErrorText("posting a probe request"));
        waitForAnswer(seq, timeout);
        if (m_block->status != 0)
            throw DriverError("the probe could not do request " + std::to_string(op));
        return m_block->result;
    }

private:
    // The names are built from the process id, so several programs under test can each have their
    // own block and event at the same time.
    void createSharedBlock(DWORD pid)
    {
        char name[64];
        probe::mappingName(pid, name, sizeof name);
        m_mapping.reset(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                           sizeof(probe::Block), name));
        if (!m_mapping.get())
            throw DriverError(lastErrorText("CreateFileMapping for the probe"));
        m_block = static_cast<probe::Block*>(
            MapViewOfFile(m_mapping.get(), FILE_MAP_ALL_ACCESS, 0, 0, 0));
        if (!m_block)
            throw DriverError(lastErrorText("MapViewOfFile for the probe"));
        std::memset(m_block, 0, sizeof(probe::Block));
        probe::eventName(pid, name, sizeof name);
        // An auto-reset event: a wait that succeeds consumes the signal.
        m_done.reset(CreateEventA(nullptr, FALSE, FALSE, name));
    }

    // A hook on another process's thread must live in a DLL. It is loaded from the directory of
    // the test executable, and it is loaded here too because SetWindowsHookEx needs its module
    // handle and the procedure's address.
    void installHook(DWORD tid)
    {
        const std::string path = directoryOfThisModule() + probe::kDllName;
        m_library = LoadLibraryA(path.c_str());
        if (!m_library)
            throw DriverError(lastErrorText(("loading " + path).c_str()));
        auto proc = reinterpret_cast<HOOKPROC>(
            reinterpret_cast<void*>(GetProcAddress(m_library, probe::kHookProcName)));
        if (!proc)
            throw DriverError(path + " has no " + probe::kHookProcName);
        m_hook = SetWindowsHookExA(WH_GETMESSAGE, proc, m_library, tid);
        if (!m_hook)
            throw DriverError(lastErrorText("SetWindowsHookEx"));
    }

    // The sequence number decides, not the event, which merely shortens the wait. A missed signal
    // therefore costs no more than one poll interval.
    void waitForAnswer(LONG seq, DWORD timeout)
    {
        const DWORD start = GetTickCount();
        while (m_block->doneSeq != seq)
        {
            // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
            // it gives 32 ms.
            if (GetTickCount() - start > timeout)
                throw DriverError("the program did not answer a probe request within " +
                                  std::to_string(timeout) + " ms (its UI thread is busy or gone)");
            WaitForSingleObject(m_done.get(), kPollInterval);
        }
    }

    UINT m_message;
    UniqueHandle m_mapping;
    UniqueHandle m_done;
    probe::Block* m_block = nullptr;
    HMODULE m_library = nullptr;
    HHOOK m_hook = nullptr;
};

// ---------------------------------------------------------------- driver

QuillpadDriver::QuillpadDriver(std::string exePath) : m_exePath(std::move(exePath)) {}

QuillpadDriver::~QuillpadDriver()
{
    m_probe.reset();
    m_process.reset();
}

// Ends the previous program, if there is one, before starting the new one. The remembered main
// window is cleared as well, since its handle belonged to the old process.
void QuillpadDriver::launchProcess(const std::vector<std::string>& args, const std::string& workDir)
{
    m_probe.reset();
    m_process.reset();
    m_mainWindow = nullptr;
    std::string line = quoteArgument(m_exePath);
    for (const std::string& arg : args)
        line += " " + quoteArgument(arg);
    m_process = std::make_unique<Process>(line, toWindowsPath(workDir));
}

void QuillpadDriver::launch(const std::vector<std::string>& args, const std::string& workDir)
{
    launchProcess(args, workDir);
    // The result is not checked: a program that is slow or has already ended shows up in the wait
    // that follows.
    WaitForInputIdle(m_process->handle(), kDefaultTimeout);
}

// Returns as soon as the process exists, for callers that want to watch the startup itself.
// `launch` waits until the program first waits for input.
void QuillpadDriver::spawn(const std::vector<std::string>& args, const std::string& workDir)
{
    launchProcess(args, workDir);
}

bool QuillpadDriver::idle()
{
    return WaitForInputIdle(process().handle(), 0) == 0;
}

void QuillpadDriver::start(const std::vector<std::string>& args, const std::string& workDir)
{
    launch(args, workDir);
    waitForMainWindow(true);
}

QuillpadDriver::Process& QuillpadDriver::process()
{
    if (!m_process)
        throw DriverError("Quillpad has not been started");
    return *m_process;
}

// Creates the probe on first use, so a test that needs no request runs without the hook. It goes
// on the thread the process was started with, which must be the one that runs the windows.
QuillpadDriver::Probe& QuillpadDriver::probe()
{
    if (!m_probe)
        m_probe = std::make_unique<Probe>(process().pid(), threadId());
    return *m_probe;
}

bool QuillpadDriver::running() const
{
    return m_process && m_process->running();
}

DWORD QuillpadDriver::processId() const
{
    return m_process ? m_process->pid() : 0;
}

DWORD QuillpadDriver::threadId() const
{
    return m_process ? m_process->tid() : 0;
}

HANDLE QuillpadDriver::processHandle()
{
    return process().handle();
}

std::string QuillpadDriver::describe() const
{
    return "Quillpad (pid " + std::to_string(processId()) + ")";
}

// What the user would see when a wait fails: each visible window with its
// caption, and the text of a message box.
std::string QuillpadDriver::describeShownWindows()
{
    std::string shown;
    const DWORD pid = processId();
    forEachTopLevelWindow(
        [&](HWND window)
        {
            if (processOf(window) != pid || !IsWindowVisible(window))
                return;
            char caption[256] = "", text[512] = "";
            GetWindowTextA(window, caption, sizeof caption);
            if (HWND message = GetDlgItem(window, kMessageBoxTextId))
                GetWindowTextA(message, text, sizeof text); // sends nothing to a hung program
            shown += (shown.empty() ? "" : ", ") + className(window) + " \"" + caption + "\"";
            if (*text)
                shown += std::string(" saying \"") + text + "\"";
        });
    return shown.empty() ? "no window" : shown;
}

DWORD QuillpadDriver::waitForExit(DWORD timeout)
{
    if (!process().wait(timeout))
        throw DriverError(describe() + " still runs " + std::to_string(timeout) + " ms later");
    // Drops the probe but keeps the process object, because its handle is still needed for the
    // exit code.
    m_probe.reset();
    return process().exitCode();
}

void QuillpadDriver::kill()
{
    m_probe.reset();
    if (m_process)
        m_process->kill();
}

// The loop behind most waits: calls `find` until it returns a window. The search comes before the
// checks for an ended program and for the timeout, so a result that is already there counts even
// with a timeout of 0.
HWND QuillpadDriver::waitFor(const std::string& what, DWORD timeout,
                             const std::function<HWND()>& find)
{
    const DWORD start = GetTickCount();
    for (;;)
    {
        if (HWND found = find())
            return found;
        if (!running())
            throw DriverError(describe() + " ended (exit code " +
                              std::to_string(process().exitCode()) + ") while waiting for " + what);
        if (GetTickCount() - start > timeout)
            throw DriverError("timed out after " + std::to_string(timeout) + " ms waiting for " +
                              what + " in " + describe() + ", which shows " +
                              describeShownWindows());
        Sleep(kPollInterval);
    }
}

// Prefers a window of the frame class. Otherwise it takes the first captioned window with a title
// that is not a dialog. WS_CAPTION consists of two style bits, so the whole mask is compared;
// testing for nonzero would also accept a window with just a thin border.
HWND QuillpadDriver::findMainWindow(bool visible)
{
    const DWORD pid = processId();
    HWND frame = nullptr;
    HWND fallback = nullptr;
    forEachTopLevelWindow(
        [&](HWND window)
        {
            if (processOf(window) != pid || (visible && !IsWindowVisible(window)))
                return;
            const std::string name = className(window);
            if (name == kMainFrameClass && !frame)
                frame = window;
            else if (name != kDialogClass && GetWindowTextLengthA(window) > 0 && !fallback &&
                     (GetWindowLongA(window, GWL_STYLE) & WS_CAPTION) == WS_CAPTION)
                fallback = window;
        });
    return frame ? frame : fallback;
}

HWND QuillpadDriver::waitForMainWindow(bool visible, DWORD timeout)
{
    m_mainWindow = waitFor(visible ? "visible main window" : "main window", timeout,
                           [&] { return findMainWindow(visible); });
    return m_mainWindow;
}

// Returns the remembered window while it exists and otherwise searches again, which can wait or
// throw. A hidden window is accepted here, unlike in `start`.
HWND QuillpadDriver::mainWindow()
{
    if (!m_mainWindow || !IsWindow(m_mainWindow))
        waitForMainWindow(false);
    return m_mainWindow;
}

std::string QuillpadDriver::caption()
{
    return windowText(mainWindow());
}

// Looks in three places, nearest first: direct children, deeper descendants outside the client
// pane, and the children of windows that the main window owns. Null means the id was found in none
// of them.
HWND QuillpadDriver::child(UINT id)
{
    HWND main = mainWindow();
    if (HWND direct = GetDlgItem(main, id))
        return direct;
    // Bars may sit in a dock strip; document windows reuse low ids, so skip the client.
    HWND client = GetDlgItem(main, WID_CLIENT_PANE);
    HWND found = nullptr;
    forEachChild(main,
                 [&](HWND window)
                 {
                     if (!found && GetDlgCtrlID(window) == static_cast<int>(id) &&
                         !(client && IsChild(client, window)))
                         found = window;
                 });
    // A floating bar sits in a tool window that the main window owns.
    forEachTopLevelWindow(
        [&](HWND owned)
        {
            if (found || GetWindow(owned, GW_OWNER) != main)
                return;
            forEachChild(owned,
                         [&](HWND window)
                         {
                             if (!found && GetDlgCtrlID(window) == static_cast<int>(id))
                                 found = window;
                         });
        });
    return found;
}

// The enumeration also reports the views and other windows inside the documents. Comparing the
// parent with the client keeps just the document windows themselves.
std::vector<HWND> documentWindowsIn(HWND client)
{
    struct Walk
    {
        HWND client;
        std::vector<HWND> found;
    } walk{client, {}};
    EnumChildWindows(
        client,
        [](HWND window, LPARAM context) -> BOOL
        {
            Walk& walk = *reinterpret_cast<Walk*>(context);
            // Icon titles of minimized windows are owned.
            if (GetAncestor(window, GA_PARENT) == walk.client && !GetWindow(window, GW_OWNER))
                walk.found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&walk));
    return walk.found;
}

std::vector<HWND> QuillpadDriver::documentWindows()
{
    HWND client = mdiClient();
    return client ? documentWindowsIn(client) : std::vector<HWND>{};
}

// Null when there is no MDI client or no document is open.
HWND QuillpadDriver::activeDocumentWindow()
{
    HWND client = mdiClient();
    return client ? reinterpret_cast<HWND>(sendWithTimeout(client, WM_MDIGETACTIVE, 0, 0))
                  : nullptr;
}

int QuillpadDriver::statusPaneCount()
{
    HWND bar = statusBar();
    if (!bar)
        throw DriverError("the main window has no status bar (id 0xE801)");
    return static_cast<int>(sendWithTimeout(bar, SB_GETPARTS, 0, 0));
}

std::string QuillpadDriver::statusPaneText(int pane)
{
    HWND bar = statusBar();
    if (!bar)
        throw DriverError("the main window has no status bar (id 0xE801)");
    // SB_GETTEXTA takes no buffer size and the program may change the text
    // between two messages, so leave ample room instead of asking the length.
    RemoteBuffer buffer(process().handle(), kStatusTextRoom);
    // The text is written into the buffer in the program's memory and copied out afterwards. New
    // pages are zero-filled, so an empty pane reads as an empty string.
    sendWithTimeout(bar, SB_GETTEXTA, pane, buffer.address());
    return buffer.readString();
}

// Returns the TBSTATE_ bits. A toolbar without this command answers -1, which becomes nullopt so
// that it is not read as a set of bits; a missing toolbar throws instead.
std::optional<UINT> QuillpadDriver::toolbarButtonState(UINT command)
{
    HWND bar = toolbar();
    if (!bar)
        throw DriverError("the main window has no toolbar (id 0xE800)");
    const LRESULT state = sendWithTimeout(bar, TB_GETSTATE, command, 0);
    if (state == -1)
        return std::nullopt;
    return static_cast<UINT>(state);
}

// The rectangle is in the toolbar's client coordinates. A hidden or unknown button makes
// TB_GETRECT answer 0, and that throws.
RECT QuillpadDriver::toolbarButtonRect(UINT command)
{
    HWND bar = toolbar();
    if (!bar)
        throw DriverError("the main window has no toolbar (id 0xE800)");
    RemoteBuffer buffer(process().handle(), sizeof(RECT));
    if (!sendWithTimeout(bar, TB_GETRECT, command, buffer.address()))
        throw DriverError("the toolbar has no button " + std::to_string(command));
    return buffer.read<RECT>();
}

RECT QuillpadDriver::mainClientOnScreen()
{
    RECT rect;
    GetClientRect(mainWindow(), &rect);
    // The RECT is converted as two points, its top left and bottom right corners.
    MapWindowPoints(mainWindow(), nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// A screen point 4 pixels from the far end of the bar, halfway across it, where it relies on there
// being no button. A client area of 400 by 28 gives (396, 14); upright, 28 by 400 gives (14, 396).
POINT QuillpadDriver::toolbarEmptySpot()
{
    HWND bar = toolbar();
    RECT client;
    GetClientRect(bar, &client);
    bool upright = client.bottom > client.right;
    POINT spot = upright ? POINT{client.right / 2, client.bottom - 4}
                         : POINT{client.right - 4, client.bottom / 2};
    ClientToScreen(bar, &spot);
    return spot;
}

// `point` is in screen coordinates. Mouse messages carry client coordinates, so the lambda
// converts each point when it posts. `keys` can add flags such as MK_CONTROL to the whole drag.
void QuillpadDriver::dragToolbarTo(POINT point, WPARAM keys)
{
    HWND bar = toolbar();
    auto post = [bar](UINT message, WPARAM wParam, POINT screen)
    {
        ScreenToClient(bar, &screen);
        PostMessageA(bar, message, wParam, MAKELPARAM(screen.x, screen.y));
    };
    const POINT from = toolbarEmptySpot();
    // Far enough to pass the system's drag threshold: a threshold of 4 gives 9 pixels. This first
    // move begins the drag and the next one goes to the target.
    const int past = 2 * GetSystemMetrics(SM_CXDRAG) + 1;
    post(WM_LBUTTONDOWN, MK_LBUTTON | keys, from);
    post(WM_MOUSEMOVE, MK_LBUTTON | keys, {from.x + past, from.y + past});
    post(WM_MOUSEMOVE, MK_LBUTTON | keys, point);
    post(WM_LBUTTONUP, keys, point);
    sync();
}

bool QuillpadDriver::toolbarButtonEnabled(UINT command)
{
    const std::optional<UINT> state = toolbarButtonState(command);
    if (!state)
        throw DriverError("the toolbar has no button for command " + std::to_string(command));
    return *state & TBSTATE_ENABLED;
}

MenuBar QuillpadDriver::menuBar(bool runUpdates)
{
    return menuBarOf(mainWindow(), runUpdates);
}

// The request fills the shared block, and buildMenu must read it before another request is made.
// `runUpdates` asks the probe to run the program's menu updates as well.
MenuBar QuillpadDriver::menuBarOf(HWND window, bool runUpdates)
{
    const UINT64 flags = runUpdates ? probe::MENU_RUN_UPDATE : 0;
    probe().request(window, probe::OP_READ_MENU, reinterpret_cast<UINT64>(window), flags);
    return buildMenu(probe().block());
}

// Posted because a command may open a modal dialog, and a sent one would not return until that was
// closed. Call `sync` or wait for a window before checking the effect.
void QuillpadDriver::command(UINT id)
{
    if (!PostMessageA(mainWindow(), WM_COMMAND, MAKEWPARAM(id, 0), 0))
        throw DriverError(lastErrorText("posting WM_COMMAND"));
}

HWND QuillpadDriver::focusWindow()
{
    return reinterpret_cast<HWND>(probe().request(mainWindow(), probe::OP_GET_FOCUS));
}

// The ping queues behind messages posted earlier, so when it is answered the program has taken
// those from its queue. It also works while a dialog is open, because the hook belongs to the
// thread and not to one message loop.
void QuillpadDriver::sync()
{
    probe().request(mainWindow(), probe::OP_PING);
}

// Prepares for waitUntilIdle. Installing the hook does not bring it into the program; that happens
// when a message is taken from the queue.
void QuillpadDriver::watchIdle()
{
    probe();
    // A program already waiting for input takes no message that would load the hook.
    if (idle())
        sync();
}

// The window to ask comes from the shared block and is null until the probe has filled it in.
// Until then this loop just yields its time slice. Once there is a window, a nonzero reply to the
// query means idle.
void QuillpadDriver::waitUntilIdle(DWORD timeout)
{
    const DWORD start = GetTickCount();
    for (;;)
    {
        if (auto window = reinterpret_cast<HWND>(probe().block().idleWindow))
        {
            DWORD_PTR idle = 0;
            if (SendMessageTimeoutA(window, probe::kIdleQuery, 0, 0, SMTO_NORMAL, timeout, &idle) &&
                idle)
                return;
        }
        else
            Sleep(0);
        if (!running())
            throw DriverError(describe() + " ended while waiting for it to be idle");
        if (GetTickCount() - start > timeout)
            throw DriverError(describe() + " was not idle within " + std::to_string(timeout) +
                              " ms");
    }
}

// Reuses waitFor, which needs a window as its sign of success; the main window serves as that
// non-null value. The condition therefore must not be one that holds only after the main window
// has gone.
void QuillpadDriver::waitUntil(const std::string& what, const std::function<bool()>& condition,
                               DWORD timeout)
{
    waitFor(what, timeout, [&] { return condition() ? mainWindow() : nullptr; });
}

namespace
{

UINT64 probeKeys(Modifiers modifiers)
{
    UINT64 keys = 0;
    if (modifiers & Ctrl)
        keys |= probe::KEYS_CTRL;
    if (modifiers & Shift)
        keys |= probe::KEYS_SHIFT;
    if (modifiers & Alt)
        keys |= probe::KEYS_ALT;
    return keys;
}

// Builds the lParam of a key message: repeat count 1 in the low word, scan code from bit 16, Alt
// in bit 29, and for a release the previous-state and transition bits 30 and 31. Scan code 0x0E
// with Alt gives 0x200E0001 for the press.
LPARAM keyLParam(UINT vk, bool up, bool alt)
{
    const UINT scan = MapVirtualKeyA(vk, MAPVK_VK_TO_VSC);
    LPARAM l = 1 | (static_cast<LPARAM>(scan) << 16);
    if (alt)
        l |= 1 << 29;
    if (up)
        l |= (1u << 30) | (1u << 31);
    return l;
}

} // namespace

// Where the user's keys go: the focus, or, while another program holds the
// foreground (tests run side by side), the active document's view.
HWND QuillpadDriver::inputWindow()
{
    if (HWND focus = focusWindow())
        return focus;
    if (HWND document = activeDocumentWindow())
        if (HWND view = GetDlgItem(document, static_cast<int>(WID_CLIENT_PANE)))
            return view;
    return mainWindow();
}

// Sends one key with its modifiers to the input window and returns after the program has taken it.
// Modifiers are set through the probe, since posted key messages do not change the key state that
// the program queries.
void QuillpadDriver::pressKey(UINT vk, Modifiers modifiers)
{
    HWND target = inputWindow();
    const bool alt = modifiers & Alt;
    // With Alt held, Windows reports keys as WM_SYSKEY messages, and Alt shortcuts depend on that.
    const UINT down = alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
    const UINT up = alt ? WM_SYSKEYUP : WM_KEYUP;
    HWND post = mainWindow();
    // Queued in order: hold modifiers, key down, key up, release modifiers.
    probe().request(post, probe::OP_SET_KEYS, probeKeys(modifiers));
    PostMessageA(target, down, vk, keyLParam(vk, false, alt));
    PostMessageA(target, up, vk, keyLParam(vk, true, alt));
    probe().request(post, probe::OP_SET_KEYS, 0);
    // The characters TranslateMessage posted for the key come after that.
    sync();
}

void QuillpadDriver::sendInputKey(UINT vk, Modifiers modifiers)
{
    probe().request(mainWindow(), probe::OP_SEND_INPUT, vk, probeKeys(modifiers));
}

// Posts the characters straight to the input window without key presses, so shortcuts are not
// triggered. It does not wait: call `sync` before reading the text. A newline goes as a carriage
// return, which is what Enter produces.
void QuillpadDriver::typeText(const std::string& text)
{
    HWND target = inputWindow();
    // The unsigned type keeps a character such as 0xE9 from being sign-extended in the WPARAM.
    for (unsigned char c : text)
        PostMessageA(target, WM_CHAR, c == '\n' ? '\r' : c, 1);
}

// ---------------------------------------------------------------- dialogs

std::vector<HWND> QuillpadDriver::visibleTopLevel(const char* windowClass)
{
    std::vector<HWND> found;
    const DWORD pid = processId();
    forEachTopLevelWindow(
        [&](HWND window)
        {
            if (processOf(window) == pid && IsWindowVisible(window) &&
                className(window) == windowClass)
                found.push_back(window);
        });
    return found;
}

std::vector<HWND> QuillpadDriver::dialogs()
{
    return visibleTopLevel(kDialogClass);
}

HWND QuillpadDriver::popupMenuWindow()
{
    const std::vector<HWND> popups = visibleTopLevel(kPopupMenuClass);
    return popups.empty() ? nullptr : popups.front();
}

HWND QuillpadDriver::waitForPopupMenuWindow(DWORD timeout)
{
    return waitFor("dropped-down menu", timeout, [&] { return popupMenuWindow(); });
}

// `mnemonic` is the underlined letter of a menu in the bar. The message is posted because an open
// menu runs its own loop, and a sent one would not return until the menu closed.
HWND QuillpadDriver::openMenu(char mnemonic, DWORD timeout)
{
    if (!PostMessageA(mainWindow(), WM_SYSCOMMAND, SC_KEYMENU,
                      static_cast<unsigned char>(mnemonic)))
        throw DriverError(lastErrorText("posting SC_KEYMENU"));
    return waitForPopupMenuWindow(timeout);
}

HWND QuillpadDriver::waitForDialog(DWORD timeout)
{
    return waitFor("dialog", timeout,
                   [&]() -> HWND
                   {
                       const std::vector<HWND> open = dialogs();
                       return open.empty() ? nullptr : open.front();
                   });
}

// A null control means the box has no icon, and the probe is not asked. The request goes to the
// main window even while a dialog is open, since the hook serves the whole thread.
StdIcon QuillpadDriver::iconOf(HWND iconControl)
{
    if (!iconControl)
        return StdIcon::None;
    switch (
        probe().request(mainWindow(), probe::OP_ICON_KIND, reinterpret_cast<UINT64>(iconControl)))
    {
    case probe::ICON_NONE:
        return StdIcon::None;
    case probe::ICON_EXCLAMATION:
        return StdIcon::Exclamation;
    case probe::ICON_HAND:
        return StdIcon::Hand;
    case probe::ICON_QUESTION:
        return StdIcon::Question;
    case probe::ICON_ASTERISK:
        return StdIcon::Asterisk;
    default:
        return StdIcon::Other;
    }
}

// Takes a snapshot of the dialog; later changes do not show in it. Statics without text, such as
// icons, and hidden buttons are left out. Class names are compared without regard to case.
DialogInfo QuillpadDriver::readDialog(HWND dialog)
{
    DialogInfo info;
    info.hwnd = dialog;
    info.caption = windowText(dialog);
    if (HWND text = GetDlgItem(dialog, kMessageBoxTextId))
        info.text = windowText(text);
    info.icon = iconOf(GetDlgItem(dialog, kMessageBoxIconId));
    forEachChild(dialog,
                 [&](HWND control)
                 {
                     const std::string kind = className(control);
                     if (lstrcmpiA(kind.c_str(), "Static") == 0 &&
                         GetWindowTextLengthA(control) > 0)
                         info.statics.push_back(windowText(control));
                     else if (lstrcmpiA(kind.c_str(), "Button") == 0 && IsWindowVisible(control))
                         info.buttons.push_back({windowText(control), GetDlgCtrlID(control)});
                 });
    return info;
}

// Takes the first visible dialog, whether or not it is a message box. An earlier dialog must be
// gone before this is called; pressButton sees to that.
DialogInfo QuillpadDriver::waitForMessageBox(DWORD timeout)
{
    return readDialog(waitForDialog(timeout));
}

// A hidden window counts as gone even if it has not been destroyed yet.
void QuillpadDriver::waitForWindowGone(HWND window, DWORD timeout)
{
    const DWORD start = GetTickCount();
    while (IsWindow(window) && IsWindowVisible(window))
    {
        if (GetTickCount() - start > timeout)
            throw DriverError("window \"" + windowText(window) + "\" of " + describe() +
                              " still open after " + std::to_string(timeout) + " ms");
        Sleep(kPollInterval);
    }
}

// Posts the notification that a click would cause and does not wait. The handler may open another
// dialog, and a sent message would be held up by it.
void QuillpadDriver::clickButton(HWND dialog, int buttonId)
{
    HWND button = GetDlgItem(dialog, buttonId);
    if (!PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED),
                      reinterpret_cast<LPARAM>(button)))
        throw DriverError(lastErrorText("posting a button click"));
}

// For buttons that close the dialog. One that leaves it open makes this time out; use clickButton
// for those.
void QuillpadDriver::pressButton(HWND dialog, int buttonId, DWORD timeout)
{
    clickButton(dialog, buttonId);
    waitForWindowGone(dialog, timeout);
}

FileDialogInfo QuillpadDriver::waitForFileDialog(DWORD timeout)
{
    // The file name field tells a file dialog from a message box that may be open at the same
    // time.
    HWND dialog = waitFor("Open or Save As dialog", timeout,
                          [&]() -> HWND
                          {
                              for (HWND d : dialogs())
                                  if (GetDlgItem(d, kFileNameId))
                                      return d;
                              return nullptr;
                          });
    FileDialogInfo info;
    info.hwnd = dialog;
    info.caption = windowText(dialog);
    info.fileName = windowText(GetDlgItem(dialog, kFileNameId));
    if (HWND types = GetDlgItem(dialog, kFileTypeId))
        info.filters = comboItems(types);
    return info;
}

// Enters the path and presses OK without waiting for the dialog to close. That is deliberate: a
// folder's name makes the dialog go there and stay open, as openFolderInFileDialog needs.
void QuillpadDriver::answerFileDialog(HWND dialog, const std::string& path)
{
    const std::string dosPath = toWindowsPath(path);
    sendWithTimeout(GetDlgItem(dialog, kFileNameId), WM_SETTEXT, 0,
                    reinterpret_cast<LPARAM>(dosPath.c_str()));
    clickButton(dialog, IDOK);
}

// Returns the position of `name` in the dialog's visible file list, or -1 when there is no list,
// no match or no answer. `list` is set to the list view that was asked, or null.
LRESULT QuillpadDriver::listedFileIndex(HWND dialog, const std::string& name, HWND& list)
{
    list = nullptr;
    forEachChild(dialog,
                 [&](HWND child)
                 {
                     if (!list && className(child) == WC_LISTVIEWA && IsWindowVisible(child))
                         list = child;
                 });
    if (!list)
        return -1;
    // The dialog lists names as the shell shows them; the list view looks them up.
    RemoteBuffer buffer(process().handle(), sizeof(LVFINDINFOA) + name.size() + 1);
    LVFINDINFOA find = {};
    find.flags = LVFI_STRING;
    // Points to the copy of the name in the program's memory, since the list view follows this
    // pointer there.
    find.psz = reinterpret_cast<LPCSTR>(buffer.address() + sizeof(find));
    buffer.write(&find, sizeof(find));
    buffer.write(name.c_str(), name.size() + 1, sizeof(find));
    // A list of the folder the dialog leaves is destroyed: it lists nothing.
    DWORD_PTR index = static_cast<DWORD_PTR>(-1);
    // A start index of -1 searches from the first item. No exception on failure: the list can
    // disappear while the dialog changes folders, and the caller's wait then simply looks again.
    if (!SendMessageTimeoutA(list, LVM_FINDITEMA, static_cast<WPARAM>(-1), buffer.address(),
                             SMTO_ABORTIFHUNG, kMessageTimeout, &index))
        return -1;
    return static_cast<LRESULT>(index);
}

// The dialog fills its list some time after OK, so seeing `fileInIt` is the sign that the new
// folder is shown. That file must exist in the folder, and not in the one shown before.
void QuillpadDriver::openFolderInFileDialog(HWND dialog, const std::string& folder,
                                            const std::string& fileInIt)
{
    answerFileDialog(dialog, folder);
    HWND list = nullptr;
    waitUntil("the file dialog to list " + fileInIt,
              [&] { return listedFileIndex(dialog, fileInIt, list) >= 0; });
}

// Selects a file in the list without opening it. The file must already be listed, as after
// openFolderInFileDialog. The list is remembered for openPickedInFileDialog.
void QuillpadDriver::pickInFileDialog(HWND dialog, const std::string& name)
{
    HWND list = nullptr;
    const LRESULT index = listedFileIndex(dialog, name, list);
    if (index < 0)
        throw DriverError("the file dialog does not list " + name);
    RemoteBuffer buffer(process().handle(), sizeof(LVITEMA));
    LVITEMA item = {};
    // The mask names the bits to change and `state` gives their new values. Both are equal here,
    // so the item becomes selected and focused.
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = item.stateMask;
    buffer.write(&item, sizeof(item));
    sendWithTimeout(list, LVM_SETITEMSTATE, static_cast<WPARAM>(index), buffer.address());
    m_pickedList = list;
}

// Presses Enter in the list used by the last pickInFileDialog, so that call must come first and
// the dialog must still show the same list.
void QuillpadDriver::openPickedInFileDialog()
{
    PostMessageA(m_pickedList, WM_KEYDOWN, VK_RETURN, 1);
}

void QuillpadDriver::cancelFileDialog(HWND dialog, DWORD timeout)
{
    pressButton(dialog, IDCANCEL, timeout);
}

} // namespace e2e
