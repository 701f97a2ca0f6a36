#pragma once

#include "ui/MDIChildWnd.h"

// Quillpad's document window: always created visible and maximized.
class CChildFrame : public CMDIChildWnd
{
    DECLARE_CLASS_INFO()

public:
    bool PreCreateWindow(CREATESTRUCTA& cs) override;
};
