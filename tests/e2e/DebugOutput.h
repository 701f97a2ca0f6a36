#pragma once
// A small debugger: runs a program under the platform's debugging interface,
// or attaches to a running one, and collects what it writes to the debugger
// output.

#include <windows.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace e2e
{

class DebugOutputReader
{
public:
    // Starts commandLine under the reader.
    explicit DebugOutputReader(const std::string& commandLine);
    // Attaches to a running process; it runs on when the reader goes.
    explicit DebugOutputReader(DWORD processId);
    ~DebugOutputReader();
    DebugOutputReader(const DebugOutputReader&) = delete;
    DebugOutputReader& operator=(const DebugOutputReader&) = delete;

    // Waits until a line holding part has arrived; false when none did in time.
    bool waitForLine(const std::string& part, DWORD timeout);
    // Waits for the process to end; its exit code, or STILL_ACTIVE.
    DWORD waitForExit(DWORD timeout);
    std::vector<std::string> lines();
    std::string joinedLines();
    DWORD processId();

private:
    void run();
    void startDebugging();
    bool handle(const DEBUG_EVENT& event);
    template <class Condition> bool waitFor(DWORD timeout, Condition condition);

    std::string m_commandLine;
    DWORD m_processId = 0;
    bool m_attach = false;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_lines;
    bool m_started = false;
    bool m_ended = false;
    bool m_stop = false;
    DWORD m_exitCode = STILL_ACTIVE;
    HANDLE m_process = nullptr;
    std::thread m_thread; // last: it starts once the members above exist
};

} // namespace e2e
