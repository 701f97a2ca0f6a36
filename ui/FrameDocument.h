#pragma once

#include <windows.h>

#include <string>

class CFrameWnd;

// What a frame asks of the document its view shows: the name for its caption,
// the menu and accelerators the document wants, whether the frame may close and
// what closing it does to the document, and another window on it. CDocument
// implements it.
class CFrameDocument
{
public:
    virtual const std::string& GetTitle() const = 0;
    virtual HMENU DefaultMenu() = 0;
    virtual HACCEL DefaultAccelerators() = 0;

    virtual bool MayCloseFrame(CFrameWnd* frame) = 0;
    // Whether the document goes when its last frame closes.
    virtual bool AutoDeletes() const = 0;
    virtual bool ShownInOtherFrame(CFrameWnd* frame) const = 0;
    virtual void CloseDocument() = 0;
    virtual void BeforeFrameClose(CFrameWnd* frame) = 0;

    // Gives the document's frames their window numbers and captions.
    virtual void NumberFrames() = 0;
    // Another frame on the document, made like the first and shown; copyFrom
    // is the frame whose state it may take.
    virtual void OpenNewFrame(CFrameWnd* copyFrom) = 0;

protected:
    ~CFrameDocument() = default;
};
