#pragma once
// What the floors do with files and windows, with the platform's calls only:
// shared by the floor program and the benchmarks.

#include <windows.h>

#include <cstring>
#include <string>

#include "text/TextConstants.h"

// name in the folder for temporary files.
inline std::string TempPath(const std::string& name)
{
    char folder[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, folder);
    return std::string(folder) + name;
}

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

// A new movable block holding a copy of block's zero-terminated text.
inline HLOCAL CopyBlock(HLOCAL block)
{
    const char* text = static_cast<const char*>(LocalLock(block));
    size_t size = strlen(text) + 1;
    HLOCAL copy = LocalAlloc(LMEM_MOVEABLE, size);
    memcpy(LocalLock(copy), text, size);
    LocalUnlock(copy);
    LocalUnlock(block);
    return copy;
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

// Writes the bytes to path, flushed to disk when flush says so.
inline bool WriteBytes(const std::string& path, const char* bytes, size_t size, bool flush = false)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    WriteFile(file, bytes, static_cast<DWORD>(size), &written, nullptr);
    bool flushed = !flush || FlushFileBuffers(file);
    CloseHandle(file);
    return written == size && flushed;
}

inline bool WriteBytes(const std::string& path, const std::string& bytes)
{
    return WriteBytes(path, bytes.data(), bytes.size());
}

// The safe steps of a save over an existing file: a temporary file beside it,
// written and flushed, then renamed over it.
inline bool SaveSafely(const std::string& path, const char* bytes, size_t size)
{
    std::string folder = path.substr(0, path.find_last_of("\\/") + 1);
    char temporary[MAX_PATH] = "";
    if (!GetTempFileNameA(folder.c_str(), "QPD", 0, temporary))
        return false;
    if (!WriteBytes(temporary, bytes, size, true) ||
        !MoveFileExA(temporary, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    {
        DeleteFileA(temporary);
        return false;
    }
    return true;
}
