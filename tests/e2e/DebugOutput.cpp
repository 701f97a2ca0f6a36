/*
 * Runs a debug loop on a thread of its own and lets other threads wait for what it has seen. A
 * constructor starts the thread and waits for the program to be launched or attached to; from then
 * on the loop turns debug events into lines, an exit code and flags. Those are shared under one
 * mutex, and a condition variable wakes the waiters whenever they change. The process handle is
 * used by the loop's thread alone. Destruction asks the loop to stop and joins it.
 */
#include "DebugOutput.h"

#include "Driver.h"

#include <chrono>

namespace e2e
{
namespace
{
// Bounds each wait for an event, so that the loop sees m_stop within about this many milliseconds
// even when the program is silent.
constexpr DWORD kEventPoll = 100;

// The process's text at address, as written with OutputDebugStringA.
std::string readDebugString(HANDLE process, const OUTPUT_DEBUG_STRING_INFO& info)
{
    if (!process || info.fUnicode || info.nDebugStringLength == 0)
        return {};
    std::string text(info.nDebugStringLength, '\0');
    SIZE_T read = 0;
    if (!ReadProcessMemory(process, info.lpDebugStringData, text.data(), text.size(), &read))
        return {};
    text.resize(read);
    // Takes off the terminating zero and line ends, so "Ready\n\0" is kept as "Ready". Line breaks
    // inside the text stay.
    while (!text.empty() && (text.back() == '\0' || text.back() == '\n'))
        text.pop_back();
    return text;
}
} // namespace

DebugOutputReader::DebugOutputReader(const std::string& commandLine)
    : m_commandLine(commandLine), m_thread([this] { run(); })
{
    waitFor(kDefaultTimeout, [this] { return m_started; });
}

DebugOutputReader::DebugOutputReader(DWORD processId)
    : m_processId(processId), m_attach(true), m_thread([this] { run(); })
{
    waitFor(kDefaultTimeout, [this] { return m_started; });
}

DebugOutputReader::~DebugOutputReader()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    // Joined with the mutex released, because run() needs it to see m_stop and to finish.
    m_thread.join();
}

template <class Condition> bool DebugOutputReader::waitFor(DWORD timeout, Condition condition)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The condition is tested before the first wait and after each wake-up, with the mutex held.
    // It may read the members directly, but must not call lines() or processId(), which would lock
    // the mutex a second time.
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeout), condition);
}

bool DebugOutputReader::waitForLine(const std::string& part, DWORD timeout)
{
    return waitFor(timeout,
                   [&]
                   {
                       for (const std::string& line : m_lines)
                           if (line.find(part) != std::string::npos)
                               return true;
                       return false;
                   });
}

DWORD DebugOutputReader::waitForExit(DWORD timeout)
{
    // The answer can be ignored: after a timeout m_exitCode still holds STILL_ACTIVE.
    waitFor(timeout, [this] { return m_ended; });
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_exitCode;
}

std::vector<std::string> DebugOutputReader::lines()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}

std::string DebugOutputReader::joinedLines()
{
    std::string joined;
    for (const std::string& line : lines())
        joined += line + "\n";
    return joined;
}

DWORD DebugOutputReader::processId()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_processId;
}

// The platform ties debugging to the thread that started it: everything
// happens on this one.
void DebugOutputReader::run()
{
    startDebugging();
    DEBUG_EVENT event;
    for (;;)
    {
        {
            // Held for the check only, so callers can read while the loop waits. An exit event
            // sets m_ended in handle(), is still continued below, and ends the loop here on the
            // next round.
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_ended || !m_started || m_stop)
                break;
        }
        if (!WaitForDebugEvent(&event, kEventPoll))
            continue;
        DWORD status = handle(event) ? DBG_CONTINUE : DBG_EXCEPTION_NOT_HANDLED;
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only an attached program that still runs is let go. One started here stays tied to this
    // thread and ends with it, which is the platform's default.
    if (m_attach && m_started && !m_ended)
        DebugActiveProcessStop(m_processId);
    m_ended = true;
    m_changed.notify_all();
}

void DebugOutputReader::startDebugging()
{
    bool started = false;
    DWORD processId = m_processId;
    if (m_attach)
    {
        started = DebugActiveProcess(processId) != FALSE;
        if (started)
            DebugSetProcessKillOnExit(FALSE);
    }
    else
    {
        STARTUPINFOA startup = {};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION info = {};
        // CreateProcessA wants a buffer it may write to, hence the copy.
        std::string line = m_commandLine;
        started =
            CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, DEBUG_ONLY_THIS_PROCESS,
                           nullptr, nullptr, &startup, &info) != FALSE;
        if (started)
        {
            processId = info.dwProcessId;
            // Not needed further: the debug events bring a process handle of their own.
            CloseHandle(info.hThread);
            CloseHandle(info.hProcess);
        }
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // Set together under one lock, so whoever sees m_started also sees the matching process id.
    m_processId = processId;
    m_started = started;
    m_ended = !started;
    m_changed.notify_all();
}

// Answers whether the event was handled: the program's own exceptions are not.
bool DebugOutputReader::handle(const DEBUG_EVENT& event)
{
    switch (event.dwDebugEventCode)
    {
    case CREATE_PROCESS_DEBUG_EVENT:
        if (event.u.CreateProcessInfo.hFile)
            CloseHandle(event.u.CreateProcessInfo.hFile);
        m_process = event.u.CreateProcessInfo.hProcess;
        return true;
    case LOAD_DLL_DEBUG_EVENT:
        if (event.u.LoadDll.hFile)
            CloseHandle(event.u.LoadDll.hFile);
        return true;
    case OUTPUT_DEBUG_STRING_EVENT:
    {
        std::string text = readDebugString(m_process, event.u.DebugString);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back(text);
        m_changed.notify_all();
        return true;
    }
    case EXIT_PROCESS_DEBUG_EVENT:
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_exitCode = event.u.ExitProcess.dwExitCode;
        m_ended = true;
        m_changed.notify_all();
        return true;
    }
    case EXCEPTION_DEBUG_EVENT:
        // Breakpoints, such as the one the system raises when debugging begins, are swallowed so
        // that the program runs on. Other exceptions go back to its own handlers.
        return event.u.Exception.ExceptionRecord.ExceptionCode == EXCEPTION_BREAKPOINT;
    default:
        return true;
    }
}

} // namespace e2e
