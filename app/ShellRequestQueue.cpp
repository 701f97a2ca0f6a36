#include "app/ShellRequestQueue.h"

bool CShellRequestQueue::MustWait(HWND mainWindow) const
{
    return m_bRunning || !m_waiting.empty() || !IsWindowEnabled(mainWindow);
}

std::optional<std::string> CShellRequestQueue::TakeNext(HWND mainWindow)
{
    if (m_bRunning || m_waiting.empty() || !IsWindowEnabled(mainWindow))
        return std::nullopt;
    std::string command = std::move(m_waiting.front());
    m_waiting.pop_front();
    return command;
}
