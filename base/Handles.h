#pragma once
// Owning wrappers for platform handles and the scopes that undo a change when
// a block ends, also when an exception passes.

#include <windows.h>

#include <shellapi.h>
#include <winspool.h>

#include <memory>
#include <type_traits>
#include <utility>

struct GdiObjectDeleter
{
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
struct MemoryDcDeleter
{
    void operator()(HDC dc) const { DeleteDC(dc); }
};
struct ScreenDcReleaser
{
    void operator()(HDC dc) const { ReleaseDC(nullptr, dc); }
};
struct CursorDeleter
{
    void operator()(HCURSOR cursor) const { DestroyCursor(cursor); }
};
struct LocalBlockDeleter
{
    void operator()(HLOCAL block) const { LocalFree(block); }
};
struct GlobalBlockDeleter
{
    void operator()(HGLOBAL block) const { GlobalFree(block); }
};
struct KernelHandleCloser
{
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
struct PrinterCloser
{
    void operator()(HANDLE printer) const { ClosePrinter(printer); }
};
// Gives a drop back to the shell.
struct DropFinisher
{
    void operator()(HDROP drop) const { DragFinish(drop); }
};

template <class Handle, class Deleter>
using OwnedHandle = std::unique_ptr<std::remove_pointer_t<Handle>, Deleter>;

using OwnedFont = OwnedHandle<HFONT, GdiObjectDeleter>;
using OwnedBitmap = OwnedHandle<HBITMAP, GdiObjectDeleter>;
using OwnedPen = OwnedHandle<HPEN, GdiObjectDeleter>;
using OwnedBrush = OwnedHandle<HBRUSH, GdiObjectDeleter>;
using OwnedMemoryDC = OwnedHandle<HDC, MemoryDcDeleter>;
using ScreenDC = OwnedHandle<HDC, ScreenDcReleaser>;
using OwnedCursor = OwnedHandle<HCURSOR, CursorDeleter>;
using OwnedLocalBlock = OwnedHandle<HLOCAL, LocalBlockDeleter>;
using OwnedGlobalBlock = OwnedHandle<HGLOBAL, GlobalBlockDeleter>;
using OwnedKernelHandle = OwnedHandle<HANDLE, KernelHandleCloser>;
using OwnedPrinter = OwnedHandle<HANDLE, PrinterCloser>;
using OwnedDrop = OwnedHandle<HDROP, DropFinisher>;

inline ScreenDC GetScreenDC()
{
    return ScreenDC(GetDC(nullptr));
}

// The context of a window's client area, or of the whole window with its
// frame, released when the block ends.
class WindowDC
{
public:
    enum class Area
    {
        Client,
        Whole,
    };

    explicit WindowDC(HWND window, Area area = Area::Client)
        : m_hWnd(window), m_hDC(area == Area::Whole ? GetWindowDC(window) : GetDC(window))
    {
    }
    ~WindowDC()
    {
        if (m_hDC)
            ReleaseDC(m_hWnd, m_hDC);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;

    // Null when the platform gave no context.
    HDC Get() const { return m_hDC; }

private:
    HWND m_hWnd;
    HDC m_hDC;
};

// Selects an object into a context for the block and puts the previous one back.
class SelectedObject
{
public:
    SelectedObject(HDC dc, HGDIOBJ object)
        : m_hDC(dc), m_hOld(dc && object ? SelectObject(dc, object) : nullptr)
    {
    }
    ~SelectedObject()
    {
        if (m_hOld)
            SelectObject(m_hDC, m_hOld);
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC m_hDC;
    HGDIOBJ m_hOld;
};

// Disables an enabled window for the block; a window that was disabled stays so.
class DisabledWindow
{
public:
    explicit DisabledWindow(HWND window)
        : m_hWnd(window && IsWindowEnabled(window) ? window : nullptr)
    {
        if (m_hWnd)
            EnableWindow(m_hWnd, FALSE);
    }
    ~DisabledWindow()
    {
        if (m_hWnd)
            EnableWindow(m_hWnd, TRUE);
    }
    DisabledWindow(const DisabledWindow&) = delete;
    DisabledWindow& operator=(const DisabledWindow&) = delete;

private:
    HWND m_hWnd;
};

// Gives a variable a value for the block and restores the value it had.
template <class T> class ValueForBlock
{
public:
    ValueForBlock(T& variable, T value) : m_variable(variable), m_saved(std::move(variable))
    {
        m_variable = std::move(value);
    }
    ~ValueForBlock() { m_variable = std::move(m_saved); }
    ValueForBlock(const ValueForBlock&) = delete;
    ValueForBlock& operator=(const ValueForBlock&) = delete;

private:
    T& m_variable;
    T m_saved;
};

// One lock on a movable global block for as long as the object lives.
class CGlobalBlockLock
{
public:
    explicit CGlobalBlockLock(HGLOBAL block)
        : m_hBlock(block), m_pData(block ? GlobalLock(block) : nullptr)
    {
    }
    ~CGlobalBlockLock()
    {
        if (m_pData)
            GlobalUnlock(m_hBlock);
    }
    CGlobalBlockLock(const CGlobalBlockLock&) = delete;
    CGlobalBlockLock& operator=(const CGlobalBlockLock&) = delete;

    // Null when there is no block or it could not be locked.
    void* Data() const { return m_pData; }
    SIZE_T Size() const { return m_pData ? GlobalSize(m_hBlock) : 0; }

private:
    HGLOBAL m_hBlock;
    void* m_pData;
};
