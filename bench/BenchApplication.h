#pragma once
// What every benchmark program starts with: the application prepared as at a
// start of the program, a shown main frame, and the text document template.

#include <windows.h>

#include <string>

#include "app/WinApp.h"
#include "bench/floor/FloorFiles.h"
#include "doc/MultiDocTemplate.h"
#include "text/QuillpadDoc.h"
#include "res/Resource.h"
#include "text/QuillpadView.h"
#include "ui/ChildFrm.h"
#include "ui/MDIFrameWnd.h"
#include "base/UiConstants.h"

inline void PrepareBenchApplication(CWinApp& app)
{
    app.PlatformInit(GetModuleHandleA(nullptr), nullptr, "", SW_SHOWNORMAL);
    app.PrepareApplication();
}

// Builds and shows frame as the main window (a frame that cannot be built deletes
// itself) and adds the text document template.
inline bool ShowFrameForText(CWinApp& app, CMDIFrameWnd* frame)
{
    if (!frame->BuildFrame(RES_MAIN_FRAME, FRAME_DEFAULT_STYLE, nullptr, nullptr))
        return false;
    ShowWindow(frame->m_hWnd, SW_SHOW);
    UpdateWindow(frame->m_hWnd);
    app.m_pMainWnd = frame;
    app.AddTemplate(new CMultiDocTemplate(RES_TEXT_TYPE, &CQuillpadDoc::classInfo,
                                          &CChildFrame::classInfo, &CQuillpadView::classInfo));
    return true;
}

// The application prepared, with a plain MDI frame shown for text documents;
// none when the frame cannot be built.
inline CMDIFrameWnd* StartWithTextFrame(CWinApp& app)
{
    PrepareBenchApplication(app);
    auto* frame = new CMDIFrameWnd;
    return ShowFrameForText(app, frame) ? frame : nullptr;
}
