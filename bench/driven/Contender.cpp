/*
 * Starts a program as its own process, works it through window messages and menu commands, and
 * times each step until the process is idle. StartToIdle creates the driver and End kills the
 * process and drops the driver, so whatever reaches the driver has to run between those two. Start
 * goes through StartToIdle and then reads the menu bar, the table in which Command looks up a path
 * and from which CommandNoWait takes the id to send. Ask carries the direct control queries and
 * turns a missing answer into an exception.
 */
#include "bench/driven/Contender.h"

#include <psapi.h>

#include "bench/BenchSupport.h"

#include <stdexcept>

namespace
{
constexpr DWORD START_TIMEOUT_MS = 60000;
constexpr DWORD MESSAGE_TIMEOUT_MS = 10000;
constexpr double MEGABYTE = 1024.0 * 1024.0;

struct VisibleWindowSearch
{
    DWORD processId;
    bool found;
};

// Returning FALSE ends the enumeration at the first match; the result travels back through the
// structure behind lParam.
BOOL CALLBACK FindVisibleWindow(HWND window, LPARAM lParam)
{
    auto* search = reinterpret_cast<VisibleWindowSearch*>(lParam);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->processId || !IsWindowVisible(window))
        return TRUE;
    search->found = true;
    return FALSE;
}

bool HasVisibleWindow(DWORD processId)
{
    VisibleWindowSearch search = {processId, false};
    EnumWindows(FindVisibleWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Success and answer are separate values: zero from the call means failure or timeout, while zero
// in result is a valid answer.
LRESULT Ask(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL, MESSAGE_TIMEOUT_MS,
                             &result))
        throw e2e::DriverError("a control did not answer message " + std::to_string(message));
    return static_cast<LRESULT>(result);
}

// Deletes files only: the directory test also skips "." and "..". A missing folder yields no
// search handle and leaves nothing to do.
void EmptyFolder(const std::string& folder)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            DeleteFileA((folder + "\\" + found.cFileName).c_str());
    while (FindNextFileA(search, &found));
    FindClose(search);
}

// Low word: repeat count 1; from bit 16: the scan code; on release also bits 30 and 31. Scan code
// 0x1E gives 0x001E0001 down and 0xC01E0001 up.
LPARAM KeyData(UINT virtualKey, bool up)
{
    LPARAM data = 1 | (static_cast<LPARAM>(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC)) << 16);
    return up ? data | (1u << 30) | (1u << 31) : data;
}
// Committed private memory, region by region: the platform does not report
// another process's private bytes.
double PrivateMegabytes(HANDLE process)
{
    double bytes = 0;
    MEMORY_BASIC_INFORMATION region = {};
    // Each query starts where the last region ended; the walk stops when a query fails, as it does
    // past the last user address.
    for (auto* at = static_cast<char*>(nullptr);
         VirtualQueryEx(process, at, &region, sizeof region) == sizeof region;
         at = static_cast<char*>(region.BaseAddress) + region.RegionSize)
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE)
            bytes += static_cast<double>(region.RegionSize);
    return bytes / MEGABYTE;
}

} // namespace

size_t TextLengthOf(HWND edit)
{
    return static_cast<size_t>(Ask(edit, WM_GETTEXTLENGTH, 0, 0));
}

std::string TextOf(HWND edit)
{
    return e2e::windowText(edit);
}

// WM_GETTEXT copies at most count characters and the terminating zero.
std::string FirstCharactersOf(HWND edit, size_t count)
{
    std::string text(count + 1, '\0');
    Ask(edit, WM_GETTEXT, count + 1, reinterpret_cast<LPARAM>(text.data()));
    // Cuts the unused tail when the control holds fewer than count characters.
    text.resize(strlen(text.c_str()));
    return text;
}

// The packed answer holds 16 bits a side: ask for both through pointers, which
// the platform carries across processes.
std::pair<DWORD, DWORD> SelectionOf(HWND edit)
{
    DWORD start = 0, end = 0;
    Ask(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

void EmptyKeptTexts(const ContenderKind& kind)
{
    if (!kind.keptTextsFolder.empty())
        EmptyFolder(kind.keptTextsFolder);
}

Contender::Contender(const ContenderKind& kind) : m_kind(kind) {}

double Contender::StartToIdle(const std::vector<std::string>& files)
{
    EmptyKeptTexts(m_kind);
    m_driver = std::make_unique<e2e::QuillpadDriver>(m_kind.exe);
    std::vector<std::string> arguments = m_kind.arguments;
    arguments.insert(arguments.end(), files.begin(), files.end());
    // The clock starts after the cleanup and the argument list, so neither is timed.
    double start = NowMs();
    m_driver->spawn(arguments);
    m_driver->watchIdle();
    // A process can be idle before it shows a window, so idleness alone does not end the wait.
    do
        m_driver->waitUntilIdle(START_TIMEOUT_MS);
    while (!HasVisibleWindow(m_driver->processId()));
    double elapsed = NowMs() - start;
    m_driver->waitForMainWindow(true);
    return elapsed;
}

void Contender::Start(const std::vector<std::string>& files)
{
    StartToIdle(files);
    // Read once and kept across End and later starts, which relies on the ids being the same in
    // each run.
    if (m_menu.empty())
    {
        m_menu = m_driver->menuBar(false);
        m_driver->waitUntilIdle();
    }
}

void Contender::End()
{
    if (m_driver)
        m_driver->kill();
    m_driver.reset();
}

// 0 stands for an empty or unknown path; Has and CommandNoWait both depend on that.
UINT Contender::Command(const std::string& menuPath) const
{
    const e2e::MenuItem* item = menuPath.empty() ? nullptr : e2e::findMenuItem(m_menu, menuPath);
    return item ? item->id : 0;
}

void Contender::CommandNoWait(const std::string& menuPath)
{
    UINT id = Command(menuPath);
    if (!id)
        throw std::runtime_error(m_kind.name + " has no menu item " + menuPath);
    m_driver->command(id);
}

double Contender::CommandToIdle(const std::string& menuPath)
{
    double start = NowMs();
    CommandNoWait(menuPath);
    m_driver->waitUntilIdle(START_TIMEOUT_MS);
    return NowMs() - start;
}

double Contender::OpenThroughDialog(const std::string& path)
{
    CommandNoWait(m_kind.openPath);
    HWND dialog = m_driver->waitForFileDialog().hwnd;
    m_driver->waitUntilIdle();
    // The name is filled in before the clock starts, so only the work after OK is timed.
    Ask(GetDlgItem(dialog, e2e::kFileNameId), WM_SETTEXT, 0,
        reinterpret_cast<LPARAM>(path.c_str()));
    double start = NowMs();
    m_driver->clickButton(dialog, IDOK);
    m_driver->waitForWindowGone(dialog, START_TIMEOUT_MS);
    m_driver->waitUntilIdle(START_TIMEOUT_MS);
    return NowMs() - start;
}

double Contender::KeyToIdle(UINT virtualKey)
{
    HWND edit = Edit();
    double start = NowMs();
    // Posted, so the keys pass through the program's own message loop, which makes characters of
    // them.
    PostMessageA(edit, WM_KEYDOWN, virtualKey, KeyData(virtualKey, false));
    PostMessageA(edit, WM_KEYUP, virtualKey, KeyData(virtualKey, true));
    m_driver->waitUntilIdle(START_TIMEOUT_MS);
    return NowMs() - start;
}

void Contender::WaitUntilIdle(DWORD timeout)
{
    m_driver->waitUntilIdle(timeout);
}

// Looked up on each call, because the active document changes as windows open and close. Without
// an MDI client or an active document the main window is searched.
HWND Contender::Edit()
{
    HWND document = m_driver->mdiClient() ? m_driver->activeDocumentWindow() : nullptr;
    HWND edit =
        FindWindowExA(document ? document : m_driver->mainWindow(), nullptr, "Edit", nullptr);
    if (!edit)
        throw e2e::DriverError(m_kind.name + " shows no edit control");
    return edit;
}

size_t Contender::DocumentCount()
{
    return m_driver->mdiClient() ? m_driver->documentWindows().size() : 1;
}

MemoryFigures Contender::Memory()
{
    // The longer structure goes through a pointer to the shorter one; its size tells the platform
    // which was passed.
    PROCESS_MEMORY_COUNTERS_EX counters = {};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(m_driver->processHandle(),
                              reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                              sizeof counters))
        throw e2e::DriverError("cannot read the memory of " + m_kind.name);
    return {static_cast<double>(counters.WorkingSetSize) / MEGABYTE,
            PrivateMegabytes(m_driver->processHandle())};
}
