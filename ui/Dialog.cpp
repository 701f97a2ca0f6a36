/*
 * Runs modal dialogs from template resources. DoModal reads the template's style and position,
 * picks an owner window and then lets the platform create and run the box, whose new window is
 * attached to the waiting object. The dialog procedure looks that object up by window handle and
 * calls its OnInitDialog. OK and Cancel arrive as commands through the dispatch table and reach
 * EndDialog by way of the virtual OnOK and OnCancel.
 */
#include "ui/Dialog.h"

#include "base/AppServices.h"

#include <cstring>

DEFINE_CLASS_INFO(CDialog, CWnd)
DEFINE_DISPATCH_TABLE(CDialog, CWnd, OnCommand<&CDialog::OnCmdOK>(IDOK),
                      OnCommand<&CDialog::OnCmdCancel>(IDCANCEL))

namespace
{
constexpr DWORD NO_CENTER_STYLES = DS_ABSALIGN | DS_CENTER | DS_CENTERMOUSE;

template <class T> T ReadAt(const BYTE* data, size_t offset)
{
    // Copying the bytes lets a field be read at any offset, without the alignment and aliasing
    // rules a cast pointer would have to meet.
    T value;
    memcpy(&value, data + offset, sizeof(T));
    return value;
}
} // namespace

HWND CDialog::FindModalOwner(CWnd* parent)
{
    CWnd* start = parent ? parent : CAppServices::Current()->GetMainWindow();
    HWND top = start ? start->m_hWnd : nullptr;
    // A child window cannot own a box, so the walk climbs until it meets a window without
    // WS_CHILD.
    while (top && (GetWindowLongA(top, GWL_STYLE) & WS_CHILD))
        top = GetParent(top);
    // A box opened over another box is owned by that one, not by the window beneath both.
    return top ? GetLastActivePopup(top) : nullptr;
}

// A dialog whose template sits at (0, 0) without placement styles opens centred.
void CDialog::ReadTemplatePlacement()
{
    HINSTANCE module = CAppServices::ResourceHandle();
    HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(m_nIDTemplate), MAKEINTRESOURCEA(5));
    HGLOBAL handle = resource ? LoadResource(module, resource) : nullptr;
    auto* data = static_cast<const BYTE*>(handle ? LockResource(handle) : nullptr);
    if (!data)
        return;
    // The two leading words tell the extended layout from the classic one. In the classic layout 4
    // bytes of style, 4 of extended style and a 2-byte item count put x at 10 and y at 12.
    bool extended = ReadAt<WORD>(data, 0) == 1 && ReadAt<WORD>(data, 2) == 0xFFFF;
    DWORD style = ReadAt<DWORD>(data, extended ? 12 : 0);
    short x = ReadAt<short>(data, extended ? 18 : 10);
    short y = ReadAt<short>(data, extended ? 20 : 12);
    m_bTemplateCentrable = !(style & NO_CENTER_STYLES) && x == 0 && y == 0;
}

INT_PTR CDialog::DoModal()
{
    ReadTemplatePlacement();
    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : FindModalOwner(nullptr);
    AttachToNextWindow();
    INT_PTR result = DialogBoxParamA(CAppServices::ResourceHandle(),
                                     MAKEINTRESOURCEA(m_nIDTemplate), owner, DialogProc, 0);
    // Withdraws the request, so that a box that could not be created does not leave it waiting for
    // some later window.
    CancelAttachToNextWindow();
    return result;
}

void CDialog::EndDialog(INT_PTR result)
{
    ::EndDialog(m_hWnd, result);
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hWnd, UINT message, WPARAM, LPARAM)
{
    if (message != WM_INITDIALOG)
        return FALSE;
    CWnd* wnd = FromHandlePermanent(hWnd);
    // TRUE lets the platform set the first focus; an OnInitDialog that has set it itself returns
    // false.
    return wnd && wnd->IsKindOf(&CDialog::classInfo) ? static_cast<CDialog*>(wnd)->OnInitDialog()
                                                     : TRUE;
}
