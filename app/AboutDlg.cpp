/*
 * Builds the About box from its dialog resource; CDialog supplies the behaviour.
 */
#include "app/AboutDlg.h"

#include "res/Resource.h"

DEFINE_CLASS_INFO(CAboutDlg, CDialog)

CAboutDlg::CAboutDlg() : CDialog(DLG_ABOUT) {}
