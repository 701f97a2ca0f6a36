#pragma once

#include <windows.h>

#include <string>

class CFindReplaceDialog;

// What the user last searched for, shared by every text view of the process, so
// that Find Next in any window repeats the last search made in any window.
class CFindReplaceState
{
public:
    CFindReplaceDialog* pFindReplaceDlg = nullptr; // the open Find or Replace dialog
    bool bFindOnly = false;                        // that dialog is the Find dialog
    std::string strFind;
    std::string strReplace;
    bool bCase = false;
    bool bNext = true; // search down
};

// Made at its first use, kept until the process ends.
CFindReplaceState& FindReplaceState();

// The message the platform's find and replace dialogs send to their owner.
extern const UINT g_nFindReplaceMessage;
