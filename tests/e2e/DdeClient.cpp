/*
 * Plays the client side of a DDE conversation through a hidden window of its own. Call connect
 * first: the server's answer sets m_server, to which each execute is then posted. Replies arrive
 * as window messages, which windowProc passes to receive; that sets m_server, m_ackStatus or
 * m_terminated. The waiting loops must therefore dispatch this thread's messages, or the state
 * they wait for would not change. The destructor ends the conversation.
 */
#include "DdeClient.h"

#include "Driver.h"

#include <dde.h>

#include <cstring>

namespace e2e
{
namespace
{
constexpr const char* kServiceName = "Quillpad";
constexpr const char* kShellTopic = "System"; // the shell's spelling
constexpr UINT_PTR kDdeAckPositive = 0x8000;
constexpr DWORD kPumpSlice = 50;
} // namespace

void pumpUntil(const std::string& what, const std::function<bool()>& condition)
{
    const DWORD started = GetTickCount();
    while (!condition())
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        // Tested again after the queue is drained, so a message just dispatched ends the wait at
        // once.
        if (condition())
            return;
        if (GetTickCount() - started > kDefaultTimeout)
            throw DriverError("timed out waiting for " + what);
        // Wakes for a new message, and otherwise after 50 ms to test conditions that no message
        // announces.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kPumpSlice, QS_ALLINPUT);
    }
}

DdeClient::DdeClient()
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "QuillpadTestDdeClient";
    // For a second client the class exists already and this call fails; the result is ignored
    // because the window is created by class name.
    RegisterClassA(&windowClass);
    m_window = CreateWindowExA(0, windowClass.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE,
                               nullptr, windowClass.hInstance, nullptr);
    // Messages sent during creation come before this and find no client, so windowProc hands them
    // to DefWindowProcA.
    SetWindowLongPtrA(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

DdeClient::~DdeClient()
{
    if (m_server && PostMessageA(m_server, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(m_window), 0))
    {
        // An exception must not leave a destructor; if the server doesn't answer in time, the
        // window is destroyed all the same.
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

bool DdeClient::connect(HWND server)
{
    ATOM service = GlobalAddAtomA(kServiceName);
    ATOM topic = GlobalAddAtomA(kShellTopic);
    // The server answers by sending WM_DDE_ACK back while this call waits, so m_server is set when
    // it returns.
    SendMessageA(server, WM_DDE_INITIATE, reinterpret_cast<WPARAM>(m_window),
                 MAKELPARAM(service, topic));
    GlobalDeleteAtom(service);
    GlobalDeleteAtom(topic);
    return m_server == server;
}

bool DdeClient::execute(const std::string& command)
{
    // The additional byte takes in the terminating zero: a command of 3 characters is sent as 4
    // bytes.
    std::optional<UINT_PTR> status =
        executeBytes(std::string(command.c_str(), command.size() + 1), kDefaultTimeout);
    if (!status)
        throw DriverError("timed out waiting for the DDE acknowledgement of " + command);
    return (*status & kDdeAckPositive) != 0;
}

std::optional<UINT_PTR> DdeClient::executeBytes(const std::string& bytes, DWORD timeout)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes.size());
    if (!block)
        throw DriverError("cannot allocate a DDE block of " + std::to_string(bytes.size()));
    // A movable block of size 0 has no memory to lock, so nothing is copied.
    if (!bytes.empty())
    {
        memcpy(GlobalLock(block), bytes.data(), bytes.size());
        GlobalUnlock(block);
    }
    if (!postExecute(PackDDElParam(WM_DDE_EXECUTE, 0, reinterpret_cast<UINT_PTR>(block))))
    {
        GlobalFree(block);
        throw DriverError("cannot post WM_DDE_EXECUTE");
    }
    std::optional<UINT_PTR> status = waitForAck(timeout);
    GlobalFree(block);
    return status;
}

bool DdeClient::postExecute(LPARAM parameter)
{
    // Cleared before posting, so that the answer to an earlier command can't pass for this one.
    m_ackStatus.reset();
    return PostMessageA(m_server, WM_DDE_EXECUTE, reinterpret_cast<WPARAM>(m_window), parameter);
}

// Returns an empty value on a timeout where pumpUntil throws, which leaves the decision to the
// caller.
std::optional<UINT_PTR> DdeClient::waitForAck(DWORD timeout)
{
    const DWORD started = GetTickCount();
    while (!m_ackStatus && GetTickCount() - started <= timeout)
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        if (!m_ackStatus)
            MsgWaitForMultipleObjects(0, nullptr, FALSE, kPumpSlice, QS_ALLINPUT);
    }
    return m_ackStatus;
}

LRESULT CALLBACK DdeClient::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* client = reinterpret_cast<DdeClient*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (client && client->receive(message, wParam, lParam))
        return 0;
    return DefWindowProcA(window, message, wParam, lParam);
}

bool DdeClient::receive(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DDE_TERMINATE)
    {
        m_terminated = true;
        return true;
    }
    if (message != WM_DDE_ACK)
        return false;
    // The first acknowledgement answers the initiate and holds two plain atoms; later ones hold a
    // packed parameter that must be unpacked and then freed.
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

} // namespace e2e
