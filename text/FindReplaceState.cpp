/*
 * Registers the find-replace message and gives all callers one shared search state.
 */
#include "text/FindReplaceState.h"

#include <commdlg.h>

const UINT g_nFindReplaceMessage = RegisterWindowMessageA(FINDMSGSTRINGA);

CFindReplaceState& FindReplaceState()
{
    static CFindReplaceState s_state;
    return s_state;
}
