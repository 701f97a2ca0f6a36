#pragma once

#include "ui/Dialog.h"

// Help > About: program name, version and notices.
class CAboutDlg : public CDialog
{
    DECLARE_CLASS_INFO()

public:
    CAboutDlg();
};
