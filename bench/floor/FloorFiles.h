#pragma once
// What the floors do with files and windows, with the platform's calls only:
// shared by the floor program and the benchmarks.

#include <windows.h>

#include <cstring>
#include <string>

#include "base/Handles.h"
#include "text/TextConstants.h"

// The floor's save record, in the folder for temporary files.
constexpr const char* FLOOR_SAVE_RECORD = "quillpad-floor-save.rec";
constexpr UINT FLOOR_COPY_NAMES = 0xFFFF; // QPF1.TMP to QPFFFFF.TMP

// name in the folder for temporary files.
inline std::string TempPath(const std::string& name)
{
    char folder[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, folder);
    return std::string(folder) + name;
}

// The file opened for access, or none.
inline HANDLE OpenFile(const std::string& path, DWORD access, DWORD disposition)
{
    HANDLE file = CreateFileA(path.c_str(), access, FILE_SHARE_READ, nullptr, disposition,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    return file == INVALID_HANDLE_VALUE ? nullptr : file;
}

// The file's bytes in a movable block, zero-terminated, for an edit control to take over.
inline HLOCAL ReadIntoBlock(const std::string& path)
{
    OwnedKernelHandle file(OpenFile(path, GENERIC_READ, OPEN_EXISTING));
    if (!file)
        return nullptr;
    DWORD size = GetFileSize(file.get(), nullptr);
    HLOCAL block = LocalAlloc(LMEM_MOVEABLE, size + 1);
    auto* bytes = static_cast<char*>(LocalLock(block));
    DWORD read = 0;
    ReadFile(file.get(), bytes, size, &read, nullptr);
    bytes[read] = '\0';
    LocalUnlock(block);
    return block;
}

// A new movable block holding size bytes of text and a terminating zero.
inline HLOCAL BlockHolding(const char* text, size_t size)
{
    HLOCAL block = LocalAlloc(LMEM_MOVEABLE, size + 1);
    auto* bytes = static_cast<char*>(LocalLock(block));
    memcpy(bytes, text, size);
    bytes[size] = '\0';
    LocalUnlock(block);
    return block;
}

// A new movable block holding a copy of block's zero-terminated text.
inline HLOCAL CopyBlock(HLOCAL block)
{
    const char* text = static_cast<const char*>(LocalLock(block));
    HLOCAL copy = BlockHolding(text, strlen(text));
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

// The floor program's switch (its first argument) that makes its document
// windows as the program makes its own (bench/floor/FloorFrame.cpp).
constexpr const char* FLOOR_AS_DOCUMENT_WINDOW = "/asdocumentwindow";

// A new document window of class className in the MDI client, of that style.
inline HWND CreateChild(HWND mdiClient, const char* className, const char* title, DWORD style)
{
    MDICREATESTRUCTA create = {className,     title,         GetModuleHandleA(nullptr),
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, style,         0};
    return reinterpret_cast<HWND>(
        SendMessageA(mdiClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
}

// A new document window shown maximized: the platform does not show it by
// itself when the client takes all styles.
inline HWND CreateMaximizedChild(HWND mdiClient, const char* className, const char* title)
{
    return CreateChild(mdiClient, className, title, WS_VISIBLE | WS_MAXIMIZE | WS_OVERLAPPEDWINDOW);
}

// Writes the bytes to path, flushed to disk when flush says so.
inline bool WriteBytes(const std::string& path, const char* bytes, size_t size, bool flush = false)
{
    OwnedKernelHandle file(OpenFile(path, GENERIC_WRITE, CREATE_ALWAYS));
    if (!file)
        return false;
    DWORD written = 0;
    WriteFile(file.get(), bytes, static_cast<DWORD>(size), &written, nullptr);
    return written == size && (!flush || FlushFileBuffers(file.get()));
}

inline bool WriteBytes(const std::string& path, const std::string& bytes)
{
    return WriteBytes(path, bytes.data(), bytes.size());
}

// An empty file that did not exist, closed again.
inline bool CreateNewFile(const std::string& path)
{
    return OwnedKernelHandle(OpenFile(path, GENERIC_WRITE, CREATE_NEW)) != nullptr;
}

// A small file written whole: a temporary name, flushed, then one rename.
inline bool WriteRecord(const std::string& path, const std::string& text)
{
    const std::string unfinished = path + ".tmp";
    if (WriteBytes(unfinished, text.data(), text.size(), true) &&
        MoveFileExA(unfinished.c_str(), path.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    DeleteFileA(unfinished.c_str());
    return false;
}

// The file from its first byte: its old bytes read first (a failed rewrite
// would put them back), then the new ones written, the rest cut, all flushed.
inline bool RewriteInPlace(const std::string& path, const char* bytes, size_t size)
{
    OwnedKernelHandle file(OpenFile(path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING));
    if (!file)
        return false;
    std::string old(GetFileSize(file.get(), nullptr), '\0');
    DWORD done = 0;
    if (!ReadFile(file.get(), old.data(), static_cast<DWORD>(old.size()), &done, nullptr) ||
        SetFilePointer(file.get(), 0, nullptr, FILE_BEGIN) != 0 ||
        !WriteFile(file.get(), bytes, static_cast<DWORD>(size), &done, nullptr) || done != size)
        return false;
    return SetEndOfFile(file.get()) && FlushFileBuffers(file.get());
}

// A save over an existing file that no kill can cut, as the program saves under
// Wine: a record naming the copy, the new text whole in a flushed copy beside
// the file, the record again naming the file it rewrites, then the rewrite in
// place; copy and record go. Each record is written whole, and the copy's name
// is recorded before the copy is made.
inline bool SaveSafely(const std::string& path, const char* bytes, size_t size)
{
    const std::string folder = path.substr(0, path.find_last_of("\\/") + 1);
    const std::string record = TempPath(FLOOR_SAVE_RECORD);
    char copy[MAX_PATH] = "";
    const UINT unique = GetTickCount() % FLOOR_COPY_NAMES + 1;
    bool saved = GetTempFileNameA(folder.c_str(), "QPF", unique, copy) &&
                 WriteRecord(record, std::string("Temporary ") + copy + "\r\n") &&
                 CreateNewFile(copy) && WriteBytes(copy, bytes, size, true) &&
                 WriteRecord(record, std::string("Temporary ") + copy + "\r\nRewrite " + path +
                                         "\r\nLength " + std::to_string(size) + "\r\n") &&
                 RewriteInPlace(path, bytes, size);
    if (*copy)
        DeleteFileA(copy);
    DeleteFileA(record.c_str());
    return saved;
}
