#pragma once
// What the floors do with files and windows, with the platform's calls only:
// shared by the floor program and the benchmarks.

#include <windows.h>

#include <string>

#include "text/TextConstants.h"

// The file's bytes in a movable block, zero-terminated, for an edit control to take over.
inline HLOCAL ReadIntoBlock(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    DWORD size = GetFileSize(file, nullptr);
    HLOCAL block = LocalAlloc(LMEM_MOVEABLE, size + 1);
    auto* bytes = static_cast<char*>(LocalLock(block));
    DWORD read = 0;
    ReadFile(file, bytes, size, &read, nullptr);
    bytes[read] = '\0';
    LocalUnlock(block);
    CloseHandle(file);
    return block;
}

// A tab stop every eight average characters, as the view sets them.
inline void SetViewTabStops(HWND edit)
{
    int stops = DEFAULT_TAB_STOPS;
    SendMessageA(edit, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stops));
}

// The edit control takes the block; its own empty one is freed.
inline void HandOver(HWND edit, HLOCAL block)
{
    auto old = reinterpret_cast<HLOCAL>(SendMessageA(edit, EM_GETHANDLE, 0, 0));
    SendMessageA(edit, EM_SETHANDLE, reinterpret_cast<WPARAM>(block), 0);
    LocalFree(old);
}

// A new maximized document window of class className in the MDI client.
inline HWND CreateMaximizedChild(HWND mdiClient, const char* className, const char* title)
{
    MDICREATESTRUCTA create = {className,
                               title,
                               GetModuleHandleA(nullptr),
                               CW_USEDEFAULT,
                               CW_USEDEFAULT,
                               CW_USEDEFAULT,
                               CW_USEDEFAULT,
                               WS_MAXIMIZE | WS_OVERLAPPEDWINDOW,
                               0};
    return reinterpret_cast<HWND>(
        SendMessageA(mdiClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
}

inline bool WriteBytes(const std::string& path, const std::string& bytes)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return written == bytes.size();
}
