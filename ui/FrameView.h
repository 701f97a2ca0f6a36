#pragma once

#include "base/Wnd.h"

class CFrameDocument;
class CFrameWnd;

// The window in a frame's pane as the frame sees it: it is told when it or its
// frame becomes active, and it names the document it shows. CView is the kind
// the documents' layer makes; a frame needs nothing else of it.
class CFrameView : public CWnd
{
    DECLARE_CLASS_INFO()

public:
    virtual CFrameDocument* GetDocument() const = 0;
    virtual void ViewActivated(bool activate, CFrameView* activated, CFrameView* deactivated) = 0;
    virtual void FrameActivated(int state, CFrameWnd* frame) = 0;
};
