// Keeps one Wine process alive for a whole test run, so each test starts in a warm
// session. Ends when the event below is set, or when it is killed. An optional
// argument names a file to create once it is running.
//
// It also brings up the desktop: Wine starts the desktop process on the first use of
// a window, and that process inherits the output pipes of whoever started it; were
// that a test, ctest would wait for the pipes until the test timed out.
#include <windows.h>

#include <stdlib.h>

namespace
{
const char kStopEventName[] = "QuillpadTestKeepaliveStop";

class ScopedHandle
{
public:
    explicit ScopedHandle(HANDLE handle) : m_handle(handle) {}
    ~ScopedHandle()
    {
        if (m_handle && m_handle != INVALID_HANDLE_VALUE)
            CloseHandle(m_handle);
    }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
    bool valid() const { return m_handle && m_handle != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return m_handle; }

private:
    HANDLE m_handle;
};

bool announceReady(const char* path)
{
    ScopedHandle file(CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.valid();
}
} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    ScopedHandle stop(CreateEventA(nullptr, TRUE, FALSE, kStopEventName));
    if (!stop.valid())
        return 1;
    if (!GetDesktopWindow())
        return 3;
    if (__argc > 1 && !announceReady(__argv[1]))
        return 2;
    WaitForSingleObject(stop.get(), INFINITE);
    return 0;
}
