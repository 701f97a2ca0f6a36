#pragma once

#include <windows.h>

#include <deque>
#include <optional>
#include <string>

// Shell commands that arrive while the main window is disabled (a message box
// or dialog is up) wait here to be carried out, in the order received, once
// the window is enabled again: a request the user made is never dropped.
class CShellRequestQueue
{
public:
    // Whether a command arriving now must wait: the window is disabled, or
    // earlier commands still wait or run (a running one may pump messages).
    bool MustWait(HWND mainWindow) const;
    void Keep(const char* command) { m_waiting.emplace_back(command); }
    bool HasWaiting() const { return !m_waiting.empty(); }
    // The first waiting command, when nothing runs and the window lets it run.
    std::optional<std::string> TakeNext(HWND mainWindow);

    // Marks a command as running for as long as it lives.
    class RunScope
    {
    public:
        explicit RunScope(CShellRequestQueue& queue) : m_queue(queue) { m_queue.m_bRunning = true; }
        ~RunScope() { m_queue.m_bRunning = false; }
        RunScope(const RunScope&) = delete;
        RunScope& operator=(const RunScope&) = delete;

    private:
        CShellRequestQueue& m_queue;
    };

private:
    std::deque<std::string> m_waiting;
    bool m_bRunning = false;
};
