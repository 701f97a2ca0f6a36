#include "ui/StatusBar.h"

#include "base/Diagnostics.h"
#include "base/Platform.h"
#include "base/AppServices.h"
#include "ui/BarConstants.h"
#include "ui/BarMetrics.h"
#include "ui/FrameWnd.h"
#include "base/Handles.h"
#include "ui/StatusCmdUI.h"

#include <algorithm>
#include <cstring>
#include <new>

DEFINE_CLASS_INFO(CStatusBar, CControlBar)
DEFINE_DISPATCH_TABLE(CStatusBar, CControlBar, OnMessage<&CStatusBar::OnNcCalcSize>(WM_NCCALCSIZE),
                      OnMessage<&CStatusBar::OnNcHitTest>(WM_NCHITTEST),
                      OnMessage<&CStatusBar::OnPaint>(WM_PAINT),
                      OnMessage<&CStatusBar::OnSize>(WM_SIZE),
                      OnMessage<&CStatusBar::OnSetText>(WM_SETTEXT),
                      OnMessage<&CStatusBar::OnGetText>(WM_GETTEXT),
                      OnMessage<&CStatusBar::OnGetTextLength>(WM_GETTEXTLENGTH),
                      OnMessage<&CStatusBar::OnSetMinHeight>(SB_SETMINHEIGHT))

namespace
{
constexpr UINT PENDING_TEXT = 1;
constexpr int INDICATOR_BUFFER = 256;

// A screen context with the bar's font selected (the context's own font when
// the control reports none).
class ScreenFontDC
{
public:
    explicit ScreenFontDC(HWND bar)
        : m_screen(GetScreenDC()),
          m_font(m_screen.get(), reinterpret_cast<HFONT>(SendMessageA(bar, WM_GETFONT, 0, 0)))
    {
    }
    HDC get() const { return m_screen.get(); }

private:
    // Must stay declared before m_font: the font is selected into this context, and since members
    // are destroyed in reverse order, the selection ends before the context goes.
    ScreenDC m_screen;
    SelectedObject m_font;
};

struct ControlBorders
{
    int horizontal = 0;
    int vertical = 0;
    int between = 0;
};

ControlBorders BordersOf(HWND bar)
{
    // The control fills in the horizontal, vertical and between-pane widths in that order. They
    // stay zero if it does not answer.
    int values[3] = {};
    SendMessageA(bar, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(values));
    return {values[0], values[1], values[2]};
}
} // namespace

CStatusBar::CStatusBar()
{
    const CBarMetrics& metrics = ScreenBarMetrics();
    m_cyTopBorder = metrics.Scale(STATUS_TOP_BORDER);
    bool v4 = Platform().version4;
    m_cxLeftBorder = v4 ? 0 : metrics.Scale(STATUS_OLD_SIDE_BORDER);
    m_cxRightBorder = v4 ? 0 : metrics.Scale(STATUS_OLD_SIDE_BORDER);
    m_cyBottomBorder = v4 ? 0 : metrics.Scale(STATUS_OLD_BOTTOM_BORDER);
}

bool CStatusBar::Create(CFrameWnd* parent, DWORD style, UINT id)
{
    if (!parent || !parent->m_hWnd)
        return false;
    INITCOMMONCONTROLSEX init = {sizeof(init), ICC_BAR_CLASSES};
    InitCommonControlsEx(&init);
    m_dwBarStyle = style;
    // Compares only bits 8 to 15 of the style: 0x12345678 would give 0x56.
    if (Platform().version4 && ((style >> 8) & 0xFF) == STATUS_PLAIN_BOTTOM_BITS)
        m_dwBarStyle &= ~STATUS_DROPPED_BORDERS;
    m_pOwner = parent;
    // The high word holds window styles and the low word the bar's own bits, which must not reach
    // the control as styles of its own.
    DWORD windowStyle = (style & 0xFFFF0000) | BAR_CONTROL_STYLES;
    // A size grip makes sense only on a parent that can be resized.
    if (GetWindowLongA(parent->m_hWnd, GWL_STYLE) & WS_THICKFRAME)
        windowStyle |= SBARS_SIZEGRIP;
    if (!CreateEx(0, STATUSCLASSNAMEA, nullptr, windowStyle, 0, 0, 0, 0, parent->m_hWnd,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id))) ||
        !m_hWnd)
        return false;
    AttachToFrame(parent);
    return true;
}

// ---- panes ----

bool CStatusBar::SetPanes(const UINT* ids, int count)
{
    // An empty list is allowed, even with null ids; a null list with a positive count is refused.
    if (count < 0 || (count > 0 && !ids))
        return false;
    try
    {
        // Starts from fresh panes, so earlier texts, styles and widths are lost. If memory runs
        // out, the list and the count are both emptied to keep them in step.
        m_panes.assign(static_cast<size_t>(count), StatusPane{});
    }
    catch (const std::bad_alloc&)
    {
        m_panes.clear();
        m_nCount = 0;
        return false;
    }
    m_nCount = count;
    bool filled;
    {
        // The inner block gives the screen context back before the control is laid out.
        ScreenFontDC dc(m_hWnd);
        filled = FillPanes(dc.get(), ids, count);
    }
    if (!filled)
        return false;
    RefreshPanes(true, true);
    return true;
}

bool CStatusBar::FillPanes(HDC dc, const UINT* ids, int count)
{
    for (int i = 0; i < count; ++i)
    {
        StatusPane& pane = m_panes[static_cast<size_t>(i)];
        pane.nID = ids[i];
        pane.nPending |= PENDING_TEXT;
        if (pane.nID == 0)
        {
            pane.cxText = GetSystemMetrics(SM_CXSCREEN) / PANE_SCREEN_FRACTION;
            if (i == 0)
                pane.nStyle |= PANE_NOBORDERS | PANE_STRETCH;
            continue;
        }
        char text[INDICATOR_BUFFER];
        int length = LoadStringA(CAppServices::ResourceHandle(), pane.nID, text, sizeof(text));
        if (length <= 0)
        {
            TraceLine("Warning: failed to load indicator string 0x%04X.\n", pane.nID);
            return false;
        }
        pane.strText.assign(text, static_cast<size_t>(length));
        SIZE extent = {};
        GetTextExtentPoint32A(dc, text, length, &extent);
        pane.cxText = extent.cx;
    }
    return true;
}

int CStatusBar::PaneIndexOf(UINT id) const
{
    // With duplicate ids the lowest index wins.
    for (size_t i = 0; i < m_panes.size(); ++i)
        if (m_panes[i].nID == id)
            return static_cast<int>(i);
    return -1;
}

const StatusPane* CStatusBar::MessagePane() const
{
    int index = PaneIndexOf(0);
    // Points into m_panes, so it must not be kept across a call to SetPanes.
    return index < 0 ? nullptr : &m_panes[static_cast<size_t>(index)];
}

UINT CStatusBar::PaneStyle(int index) const
{
    return IsValidPane(index) ? m_panes[static_cast<size_t>(index)].nStyle : 0;
}

void CStatusBar::PutPaneStyle(int index, UINT style)
{
    if (!IsValidPane(index))
        return;
    StatusPane& pane = m_panes[static_cast<size_t>(index)];
    if (pane.nStyle == style)
        return;
    UINT old = pane.nStyle;
    pane.nStyle = style;
    // The exclusive or leaves just the bits that differ. A change in stretching moves the pane
    // edges and needs a new layout; other style bits travel to the control with the text.
    if ((old ^ style) & PANE_STRETCH)
        RefreshPanes(true, false);
    else
        SendPaneText(index);
}

std::string CStatusBar::PaneText(int index) const
{
    return IsValidPane(index) ? m_panes[static_cast<size_t>(index)].strText : std::string();
}

bool CStatusBar::PutPaneText(int index, const char* text, bool sendNow)
{
    if (!IsValidPane(index))
        return false;
    StatusPane& pane = m_panes[static_cast<size_t>(index)];
    const char* wanted = text ? text : "";
    // An unchanged text is skipped to spare the control a redraw, but not while it is pending,
    // since the control has not received it yet.
    if (!(pane.nPending & PENDING_TEXT) && pane.strText == wanted)
        return true;
    try
    {
        pane.strText = wanted;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    if (sendNow)
        SendPaneText(index);
    else
        pane.nPending |= PENDING_TEXT;
    return true;
}

void CStatusBar::PaneInfo(int index, UINT& id, UINT& style, int& width) const
{
    if (!IsValidPane(index))
    {
        id = style = 0;
        width = 0;
        return;
    }
    const StatusPane& pane = m_panes[static_cast<size_t>(index)];
    id = pane.nID;
    style = pane.nStyle;
    width = pane.cxText;
}

void CStatusBar::PutPaneInfo(int index, UINT id, UINT style, int width)
{
    if (!IsValidPane(index))
        return;
    StatusPane& pane = m_panes[static_cast<size_t>(index)];
    // Both differences must be taken before the fields are overwritten.
    bool stretchChanged = ((pane.nStyle ^ style) & PANE_STRETCH) != 0;
    bool widthChanged = pane.cxText != width;
    pane.nID = id;
    pane.cxText = width;
    if (pane.nStyle != style)
    {
        pane.nStyle = style;
        if (!stretchChanged)
            SendPaneText(index);
    }
    if (stretchChanged || widthChanged)
        RefreshPanes(true, false);
}

void CStatusBar::SendPaneText(int index)
{
    StatusPane& pane = m_panes[static_cast<size_t>(index)];
    // The index must be valid here, since callers check it beforehand. Clearing the bit keeps the
    // next paint from sending the text again.
    pane.nPending &= ~PENDING_TEXT;
    WPARAM how = static_cast<WPARAM>(index) | (pane.nStyle & PANE_DRAWING_TYPE_MASK);
    // A disabled pane is sent no text and shows blank, while strText keeps the words for when it
    // is enabled again.
    const char* text = (pane.nStyle & PANE_DISABLED) ? nullptr : pane.strText.c_str();
    SendMessageA(m_hWnd, SB_SETTEXTA, how, reinterpret_cast<LPARAM>(text));
}

void CStatusBar::RefreshPanes(bool updateLayout, bool updateTexts)
{
    // Without a window there is nothing to update, and pending texts stay marked for later.
    if (!m_hWnd)
        return;
    if (updateLayout)
        LayoutPanes();
    if (updateTexts)
        for (size_t i = 0; i < m_panes.size(); ++i)
            if (m_panes[i].nPending & PENDING_TEXT)
                SendPaneText(static_cast<int>(i));
}

void CStatusBar::LayoutPanes()
{
    if (m_panes.empty())
        return;
    ControlBorders borders = BordersOf(m_hWnd);
    RECT r;
    GetClientRect(m_hWnd, &r);
    CalcInsideRect(r, true);
    HWND top = GetTopLevelParent();
    if ((GetWindowLongA(m_hWnd, GWL_STYLE) & SBARS_SIZEGRIP) && !(top && IsZoomed(top)))
        r.right -=
            GetSystemMetrics(SM_CXVSCROLL) + borders.horizontal + 2 * GetSystemMetrics(SM_CXBORDER);

    const int padding = ScreenBarMetrics().Scale(PANE_TEXT_PADDING);
    int spare = (r.right - r.left) + borders.between;
    int stretchers = 0;
    for (const StatusPane& pane : m_panes)
    {
        spare -= pane.cxText + borders.between + padding;
        if (pane.nStyle & PANE_STRETCH)
            ++stretchers;
    }
    std::vector<int> rights;
    rights.reserve(m_panes.size());
    int right = borders.horizontal;
    for (const StatusPane& pane : m_panes)
    {
        right += pane.cxText + padding;
        if ((pane.nStyle & PANE_STRETCH) && spare > 0)
        {
            int share = spare / stretchers;
            right += share;
            --stretchers;
            spare -= share;
        }
        rights.push_back(right);
        right += borders.between;
    }
    SendMessageA(m_hWnd, SB_SETPARTS, rights.size(), reinterpret_cast<LPARAM>(rights.data()));
}

// ---- layout and updates ----

SIZE CStatusBar::PreferredSize(bool, bool)
{
    TEXTMETRICA metrics = {};
    {
        ScreenFontDC dc(m_hWnd);
        GetTextMetricsA(dc.get(), &metrics);
    }
    ControlBorders borders = BordersOf(m_hWnd);
    RECT inset = {0, 0, 0, 0};
    CalcInsideRect(inset, true);
    // The inset starts from an empty rectangle, so a border at the bottom comes out negative and
    // subtracting it adds height. With a text height of 16, leading 3, vertical border 2, a
    // 1-pixel system border and insets 2 and -1, the sum is 16 - 3 - 1 + 4 + 2 + 2 + 1 = 21.
    // m_nLeastHeight is the lower limit.
    int height = metrics.tmHeight - metrics.tmInternalLeading - 1 + 2 * borders.vertical +
                 2 * GetSystemMetrics(SM_CYBORDER) + inset.top - inset.bottom;
    return {BAR_STRETCH_LENGTH, std::max(height, m_nLeastHeight)};
}

void CStatusBar::UpdateItems(CFrameWnd* target, bool)
{
    CStatusCmdUI ui;
    ui.m_pItemWindow = this;
    for (size_t i = 0; i < m_panes.size(); ++i)
    {
        ui.m_nItemCount = static_cast<UINT>(m_panes.size());
        ui.m_nItemIndex = static_cast<UINT>(i);
        ui.m_nCommandID = m_panes[i].nID;
        // Panes with id 0 belong to no command and are skipped. The bar's own update handlers come
        // first, and the target is asked only when none of them took the request.
        if (ui.m_nCommandID == 0 || DispatchOwn(ui.m_nCommandID, CODE_UPDATE_UI, &ui, nullptr))
            continue;
        // Panes are never disabled for want of a handler.
        ui.UpdateThrough(target, false);
    }
}

// ---- window messages ----

DWORD CStatusBar::RepaintedBorders() const
{
    return 0;
}

LRESULT CStatusBar::OnNcCalcSize(WPARAM, LPARAM lParam)
{
    auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
    if (!params)
        return 0;
    RECT inset = {0, 0, 0, 0};
    CalcInsideRect(inset, true);
    RECT& client = params->rgrc[0];
    client.left += inset.left;
    client.top += inset.top - ScreenBarMetrics().Scale(STATUS_TOP_BORDER);
    client.right += inset.right;
    client.bottom += inset.bottom;
    return 0;
}

LRESULT CStatusBar::OnNcHitTest(WPARAM, LPARAM)
{
    LRESULT hit = Default();
    // Only the size grip's corner keeps its own result; everywhere else counts as client area, so
    // the bar cannot be dragged by its frame.
    return hit == HTBOTTOMRIGHT ? hit : HTCLIENT;
}

LRESULT CStatusBar::OnPaint(WPARAM, LPARAM)
{
    // Pending texts must reach the control before it paints, or this paint would show the old
    // ones.
    RefreshPanes(false, true);
    return Default();
}

LRESULT CStatusBar::OnSize(WPARAM, LPARAM)
{
    // The control takes its new size first, since the layout works from its client rectangle.
    LRESULT result = Default();
    RefreshPanes(true, false);
    return result;
}

LRESULT CStatusBar::OnSetText(WPARAM, LPARAM lParam)
{
    // Window text goes to the first pane with id 0 instead of the control's default handling; a
    // bar without one refuses it.
    int index = PaneIndexOf(0);
    if (index < 0)
        return FALSE;
    return PutPaneText(index, reinterpret_cast<const char*>(lParam), true) ? TRUE : FALSE;
}

LRESULT CStatusBar::OnGetText(WPARAM wParam, LPARAM lParam)
{
    const StatusPane* pane = MessagePane();
    auto* buffer = reinterpret_cast<char*>(lParam);
    if (!pane || !buffer || wParam == 0)
        return 0;
    // wParam counts the terminator: a size of 5 copies "Read" from "Ready" and returns 4. The zero
    // check above keeps the subtraction from wrapping.
    size_t length = std::min(pane->strText.size(), static_cast<size_t>(wParam) - 1);
    memcpy(buffer, pane->strText.data(), length);
    buffer[length] = '\0';
    return static_cast<LRESULT>(length);
}

LRESULT CStatusBar::OnGetTextLength(WPARAM, LPARAM)
{
    const StatusPane* pane = MessagePane();
    return pane ? static_cast<LRESULT>(pane->strText.size()) : 0;
}

LRESULT CStatusBar::OnSetMinHeight(WPARAM wParam, LPARAM)
{
    LRESULT result = Default();
    if (result)
        m_nLeastHeight = static_cast<int>(wParam);
    return result;
}
