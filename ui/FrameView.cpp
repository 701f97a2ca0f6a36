/*
 * Defines the class information by which frames recognise a view.
 */
#include "ui/FrameView.h"

DEFINE_CLASS_INFO(CFrameView, CWnd)
