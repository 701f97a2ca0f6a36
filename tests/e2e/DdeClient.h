#pragma once
// A DDE client that talks to Quillpad the way the shell does: initiate on the
// service "Quillpad" and the topic "System", execute, terminate. It can also
// send what no shell sends: blocks without an end, and parameters that are no
// blocks at all.

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

namespace e2e
{

// Pumps this thread's queue until the condition holds; throws after the timeout.
void pumpUntil(const std::string& what, const std::function<bool()>& condition);

class DdeClient
{
public:
    DdeClient();
    ~DdeClient(); // terminates the conversation
    DdeClient(const DdeClient&) = delete;
    DdeClient& operator=(const DdeClient&) = delete;

    // Asks server for a conversation on the shell's service and topic.
    bool connect(HWND server);

    // Sends one command; answers whether the server acknowledged it positively.
    bool execute(const std::string& command);
    // Sends the bytes as they are (no terminating zero added) in a block of
    // exactly that size; the acknowledgement's status, none after the timeout.
    std::optional<UINT_PTR> executeBytes(const std::string& bytes, DWORD timeout);
    // Posts an execute whose parameter is whatever the caller says; false when
    // the platform refuses to post it.
    bool postExecute(LPARAM parameter);
    // The status of the acknowledgement of the last execute; none after the timeout.
    std::optional<UINT_PTR> waitForAck(DWORD timeout);

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool receive(UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_window = nullptr;
    HWND m_server = nullptr;
    std::optional<UINT_PTR> m_ackStatus;
    bool m_terminated = false;
};

} // namespace e2e
