#include "ui/ToolBar.h"

#include "base/AppServices.h"
#include "res/Resource.h"
#include "ui/BarConstants.h"
#include "ui/BarMetrics.h"
#include "ui/FrameWnd.h"
#include "base/Handles.h"
#include "ui/ToolCmdUI.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

DEFINE_CLASS_INFO(CToolBar, CControlBar)
DEFINE_DISPATCH_TABLE(CToolBar, CControlBar, OnMessage<&CToolBar::OnNcCreate>(WM_NCCREATE),
                      OnMessage<&CToolBar::OnNcCalcSize>(WM_NCCALCSIZE),
                      OnMessage<&CToolBar::OnPaint>(WM_PAINT),
                      OnMessage<&CToolBar::OnSetBitmapSize>(TB_SETBITMAPSIZE),
                      OnMessage<&CToolBar::OnSetButtonSize>(TB_SETBUTTONSIZE),
                      OnMessage<&CToolBar::OnSysColorChange>(WM_SYSCOLORCHANGE))

namespace
{
constexpr size_t MAPPED_COLOURS = 16;
// WrapButtons breaks a row where x + step exceeds the width. This value keeps a bar in one row up
// to 32767 pixels; width 0 makes any item of positive width overflow, so buttons stack in a
// column.
constexpr int WRAP_ONE_ROW = 32767;
constexpr int WRAP_ONE_COLUMN = 0;

struct ColourMapping
{
    DWORD bitmapColour; // as an RGBQUAD read as 32 bits
    int systemColour;
};

constexpr ColourMapping BUTTON_COLOURS[] = {
    {0x000000, COLOR_BTNTEXT},
    {0x808080, COLOR_BTNSHADOW},
    {0xC0C0C0, COLOR_BTNFACE},
    {0xFFFFFF, COLOR_BTNHIGHLIGHT},
};
constexpr DWORD MONOCHROME_BLACK = 0x000000;
constexpr DWORD MONOCHROME_WHITE = 0xFFFFFF;

// COLORREF keeps red in the low byte, an RGBQUAD read as a DWORD keeps blue there. RGB(0xD4, 0xD0,
// 0xC8) is 0x00C8D0D4 as a COLORREF and comes out as 0x00D4D0C8.
DWORD ToRgbQuad(COLORREF colour)
{
    return (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}

// Compares the whole DWORD, so a near shade or an entry with a non-zero reserved byte passes
// through unchanged. 0x808080 becomes the button shadow colour, or white when monochrome; 0x800000
// stays 0x800000 either way.
DWORD MappedColour(DWORD colour, bool monochrome)
{
    for (const ColourMapping& mapping : BUTTON_COLOURS)
        if (mapping.bitmapColour == colour)
        {
            if (monochrome)
                return colour == MONOCHROME_BLACK ? MONOCHROME_BLACK : MONOCHROME_WHITE;
            return ToRgbQuad(GetSysColor(mapping.systemColour));
        }
    return colour;
}

// The parts of a packed DIB resource, checked against the resource's size.
struct PackedDib
{
    BITMAPINFOHEADER header;
    const RGBQUAD* colours;
    size_t colourCount;
    const void* bits;
};

// On true, dib.colours and dib.bits point into data, so they last no longer than the resource
// memory. On false dib may be partly filled and must not be used.
bool ReadPackedDib(const BYTE* data, DWORD size, PackedDib& dib)
{
    if (!data || size < sizeof(BITMAPINFOHEADER))
        return false;
    memcpy(&dib.header, data, sizeof(BITMAPINFOHEADER));
    const BITMAPINFOHEADER& h = dib.header;
    WORD bits = h.biBitCount;
    bool knownDepth = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > size || h.biWidth <= 0 ||
        h.biHeight == 0 || h.biPlanes != 1 || !knownDepth || h.biCompression != BI_RGB)
        return false;
    dib.colourCount = bits <= 8 ? (size_t{1} << bits) : 0;
    // Rows are padded to 4 bytes: 17 pixels at 4 bits are 68 bits, (68 + 31) / 32 = 3, times 4 is
    // 12 bytes. The sums run in 64 bits, where the largest width and height still fit.
    uint64_t stride = ((static_cast<uint64_t>(h.biWidth) * bits + 31) / 32) * 4;
    uint64_t needed = uint64_t{h.biSize} + dib.colourCount * sizeof(RGBQUAD) +
                      stride * static_cast<uint64_t>(std::abs(static_cast<int64_t>(h.biHeight)));
    if (needed > size)
        return false;
    dib.colours = reinterpret_cast<const RGBQUAD*>(data + h.biSize);
    dib.bits = data + h.biSize + dib.colourCount * sizeof(RGBQUAD);
    return true;
}

bool IsSeparator(const TBBUTTON& button)
{
    return (button.fsStyle & TBSTYLE_SEP) != 0;
}
bool IsHidden(const TBBUTTON& button)
{
    return (button.fsState & TBSTATE_HIDDEN) != 0;
}

// Compares field by field because TBBUTTON also has reserved bytes, which a memcmp would count as
// a difference.
bool SameButton(const TBBUTTON& a, const TBBUTTON& b)
{
    return a.iBitmap == b.iBitmap && a.idCommand == b.idCommand && a.fsState == b.fsState &&
           a.fsStyle == b.fsStyle && a.dwData == b.dwData && a.iString == b.iString;
}

// Whether button differs from old in its enabled, checked or pressed state
// only: the control then changes that button itself, in place.
bool OnlyStateChanged(const TBBUTTON& old, const TBBUTTON& button)
{
    constexpr BYTE LAYOUT_STATES = TBSTATE_HIDDEN | TBSTATE_WRAP;
    TBBUTTON same = button;
    same.fsState = old.fsState;
    return !IsSeparator(button) && button.idCommand != 0 &&
           ((old.fsState ^ button.fsState) & LAYOUT_STATES) == 0 && SameButton(old, same);
}

// Packs fsStyle into the low word and fsState into the high word with the enabled bit flipped, so
// that a set bit means disabled. An enabled plain button (state 0x04) gives 0, a disabled one
// 0x00040000. ApplyStyleWord flips the bit back.
UINT StyleWord(const TBBUTTON& button)
{
    return MAKELONG(button.fsStyle, button.fsState ^ TBSTATE_ENABLED);
}

void ApplyStyleWord(TBBUTTON& button, UINT style)
{
    button.fsStyle = static_cast<BYTE>(LOWORD(style));
    button.fsState = static_cast<BYTE>(HIWORD(style) ^ TBSTATE_ENABLED);
}

// Where the row that item last overflows is broken: the last plain separator
// from rowStart to last, else the last visible item before it; none: size().
size_t WrapPoint(const std::vector<TBBUTTON>& buttons, size_t rowStart, size_t last)
{
    for (size_t j = last + 1; j-- > rowStart;)
        if (IsSeparator(buttons[j]) && buttons[j].idCommand == 0 && !IsHidden(buttons[j]))
            return j;
    // Starts below last: when last is itself the first item of the row there is nothing to break
    // after, and the item stays there however wide it is.
    for (size_t j = last; j-- > rowStart;)
        if (!IsHidden(buttons[j]) && !(IsSeparator(buttons[j]) && buttons[j].idCommand != 0))
            return j;
    return buttons.size();
}
} // namespace

// Changes a copy of the colour table, since resource memory is read-only, and draws the resource's
// own pixel bits through it into a screen-compatible bitmap. The caller owns the returned handle.
HBITMAP LoadMappedBitmap(HINSTANCE module, HRSRC resource, bool monochrome)
{
    if (!resource)
        return nullptr;
    HGLOBAL loaded = LoadResource(module, resource);
    PackedDib dib;
    if (!loaded || !ReadPackedDib(static_cast<const BYTE*>(LockResource(loaded)),
                                  SizeofResource(module, resource), dib))
        return nullptr;

    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + dib.colourCount * sizeof(RGBQUAD));
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    *header = dib.header;
    // The resource's header may be longer than BITMAPINFOHEADER. In this copy the colours follow
    // directly after the short one, so biSize must say so.
    header->biSize = sizeof(BITMAPINFOHEADER);
    auto* colours = reinterpret_cast<RGBQUAD*>(info.data() + sizeof(BITMAPINFOHEADER));
    memcpy(colours, dib.colours, dib.colourCount * sizeof(RGBQUAD));
    for (size_t i = 0; i < std::min(dib.colourCount, MAPPED_COLOURS); ++i)
    {
        DWORD value;
        memcpy(&value, &colours[i], sizeof(value));
        value = MappedColour(value, monochrome);
        memcpy(&colours[i], &value, sizeof(value));
    }

    int width = dib.header.biWidth;
    // INT_MIN cannot arrive here: at 4 bytes a row or more it would need 8 GB, more than a DWORD
    // size can hold, so ReadPackedDib refuses it.
    int height = std::abs(dib.header.biHeight);
    ScreenDC screen = GetScreenDC();
    if (!screen)
        return nullptr;
    OwnedBitmap bitmap(CreateCompatibleBitmap(screen.get(), width, height));
    OwnedMemoryDC memory(CreateCompatibleDC(screen.get()));
    if (!bitmap || !memory)
        return nullptr;
    int lines;
    {
        SelectedObject selected(memory.get(), bitmap.get());
        lines = StretchDIBits(memory.get(), 0, 0, width, height, 0, 0, width, height, dib.bits,
                              reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, SRCCOPY);
    }
    return lines > 0 ? bitmap.release() : nullptr;
}

CToolBar::CToolBar() : m_sizeImage(TOOLBAR_DEFAULT_IMAGE), m_sizeButton(TOOLBAR_DEFAULT_BUTTON)
{
    m_cyTopBorder = m_cyBottomBorder = ScreenBarMetrics().Scale(TOOLBAR_VERTICAL_BORDER);
}

CToolBar::~CToolBar() = default;

bool CToolBar::Create(CFrameWnd* parent, DWORD style, UINT id)
{
    if (!parent || !parent->m_hWnd)
        return false;
    m_dwBarStyle = style & 0xFFFF;
    if (id == WID_TOOLBAR)
        m_dwBarStyle |= BAR_HIDE_INPLACE;
    INITCOMMONCONTROLSEX init = {sizeof(init), ICC_BAR_CLASSES};
    InitCommonControlsEx(&init);
    // Set before CreateEx, because OnNcCreate runs inside it and passes m_pOwner's window to the
    // control.
    m_pOwner = parent;
    if (!CreateEx(0, TOOLBARCLASSNAMEA, nullptr, (style & 0xFFFF0000) | BAR_CONTROL_STYLES, 0, 0, 0,
                  0, parent->m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id))) ||
        !m_hWnd)
        return false;
    AttachToFrame(parent);
    return true;
}

LRESULT CToolBar::OnNcCreate(WPARAM, LPARAM)
{
    LRESULT result = Default();
    if (!result)
        return result;
    SendMessageA(m_hWnd, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    if (m_pOwner && m_pOwner->m_hWnd)
        SendMessageA(m_hWnd, TB_SETPARENT, reinterpret_cast<WPARAM>(m_pOwner->m_hWnd), 0);
    return result;
}

LRESULT CToolBar::OnNcCalcSize(WPARAM wParam, LPARAM lParam)
{
    CControlBar::OnNcCalcSize(wParam, lParam);
    // lParam points to a RECT when wParam is false and to NCCALCSIZE_PARAMS otherwise. That struct
    // begins with the same rectangle, so one cast serves both.
    if (auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam))
        params->rgrc[0].top -= TOOLBAR_CONTROL_TOP_GAP;
    return 0;
}

// ---- buttons from a resource ----

bool CToolBar::LoadToolbarResource(UINT id)
{
    HINSTANCE module = CAppServices::ResourceHandle();
    HRSRC resource =
        FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(RES_TYPE_TOOLBAR));
    HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
    auto* words = loaded ? static_cast<const WORD*>(LockResource(loaded)) : nullptr;
    DWORD size = resource ? SizeofResource(module, resource) : 0;
    constexpr DWORD HEADER_WORDS = 4;
    if (!words || size < HEADER_WORDS * sizeof(WORD) || words[0] != TOOLBAR_RESOURCE_VERSION)
        return false;
    WORD imageWidth = words[1], imageHeight = words[2], count = words[3];
    if (size < (HEADER_WORDS + count) * sizeof(WORD))
        return false;
    std::vector<UINT> ids(words + HEADER_WORDS, words + HEADER_WORDS + count);
    if (!SetButtonIds(ids.data(), count))
        return false;
    // Above 96 DPI the images drawn for the screen replace the resource's own.
    if (std::optional<ToolbarArt> art = ScreenBarMetrics().HighDpiToolbar())
    {
        SetButtonSizes(art->button, art->image);
        return LoadImageWell(art->bitmapId);
    }
    SetButtonSizes({imageWidth + TOOLBAR_BUTTON_PAD_X, imageHeight + TOOLBAR_RESOURCE_PAD_Y},
                   {imageWidth, imageHeight});
    return LoadImageWell(id);
}

bool CToolBar::SetButtonIds(const UINT* ids, int count)
{
    if (count < 0)
        return false;
    for (auto n = SendMessageA(m_hWnd, TB_BUTTONCOUNT, 0, 0); n > 0; --n)
        SendMessageA(m_hWnd, TB_DELETEBUTTON, 0, 0);
    int image = 0;
    for (int i = 0; i < count; ++i)
    {
        TBBUTTON button = {};
        button.fsState = TBSTATE_ENABLED;
        if (ids)
        {
            button.idCommand = static_cast<int>(ids[i]);
            if (ids[i] != 0)
                button.iBitmap = image++;
            else
            {
                button.fsStyle = TBSTYLE_SEP;
                button.iBitmap = ScreenBarMetrics().Scale(TOOLBAR_SEPARATOR_WIDTH);
            }
        }
        if (!SendMessageA(m_hWnd, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&button)))
            return false;
    }
    m_nCount = static_cast<int>(SendMessageA(m_hWnd, TB_BUTTONCOUNT, 0, 0));
    m_bDelayedLayout = true;
    return true;
}

// Raises values that are too small instead of failing: the image to at least 1 pixel, as
// InstallImageWell divides by its width, and the button to the image plus padding. The members
// change in OnSetBitmapSize and OnSetButtonSize, once the control has accepted each message.
void CToolBar::SetButtonSizes(SIZE button, SIZE image)
{
    image.cx = std::max<LONG>(image.cx, 1);
    image.cy = std::max<LONG>(image.cy, 1);
    button.cx = std::max<LONG>(button.cx, image.cx + TOOLBAR_BUTTON_PAD_X);
    button.cy = std::max<LONG>(button.cy, image.cy + TOOLBAR_BUTTON_PAD_Y);
    SendMessageA(m_hWnd, TB_SETBITMAPSIZE, 0, MAKELONG(image.cx, image.cy));
    SendMessageA(m_hWnd, TB_SETBUTTONSIZE, 0, MAKELONG(button.cx, button.cy));
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

LRESULT CToolBar::OnSetBitmapSize(WPARAM, LPARAM lParam)
{
    LRESULT result = Default();
    if (result)
        m_sizeImage = {LOWORD(lParam), HIWORD(lParam)};
    return result;
}

LRESULT CToolBar::OnSetButtonSize(WPARAM, LPARAM lParam)
{
    LRESULT result = Default();
    if (result)
        m_sizeButton = {LOWORD(lParam), HIWORD(lParam)};
    return result;
}

// ---- the image well ----

// The control takes bitmap on true; on false the caller still owns it.

bool CToolBar::LoadImageWell(UINT id)
{
    HINSTANCE module = CAppServices::ResourceHandle();
    HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(id), RT_BITMAP);
    if (!resource)
        return false;
    OwnedBitmap bitmap(LoadMappedBitmap(module, resource, false));
    if (!bitmap || !InstallImageWell(bitmap.get()))
        return false;
    bitmap.release();
    m_hInstImageWell = module;
    m_hRsrcImageWell = resource;
    return true;
}

bool CToolBar::SetImageWell(HBITMAP bitmap)
{
    // Without a resource on record, OnSysColorChange leaves the caller's bitmap alone.
    m_hInstImageWell = nullptr;
    m_hRsrcImageWell = nullptr;
    return InstallImageWell(bitmap);
}

bool CToolBar::InstallImageWell(HBITMAP bitmap)
{
    BITMAP info = {};
    if (!bitmap || !GetObjectA(bitmap, sizeof(info), &info))
        return false;
    int images = info.bmWidth / m_sizeImage.cx;
    if (!m_hbmImageWell)
    {
        TBADDBITMAP add = {nullptr, reinterpret_cast<UINT_PTR>(bitmap)};
        // The result is the index of the first new image. SetButtonIds numbers images from 0, so
        // any other index, as well as -1 for failure, counts as an error.
        if (SendMessageA(m_hWnd, TB_ADDBITMAP, images, reinterpret_cast<LPARAM>(&add)) != 0)
            return false;
    }
    else
    {
        TBREPLACEBITMAP replace = {nullptr, reinterpret_cast<UINT_PTR>(m_hbmImageWell.get()),
                                   nullptr, reinterpret_cast<UINT_PTR>(bitmap), images};
        if (!SendMessageA(m_hWnd, TB_REPLACEBITMAP, 0, reinterpret_cast<LPARAM>(&replace)))
            return false;
    }
    m_hbmImageWell.reset(bitmap);
    return true;
}

LRESULT CToolBar::OnSysColorChange(WPARAM, LPARAM)
{
    // The control refreshes its own colours first, then gets the images in the new ones.
    LRESULT result = Default();
    if (m_hInstImageWell && m_hRsrcImageWell && m_hbmImageWell)
    {
        OwnedBitmap bitmap(LoadMappedBitmap(m_hInstImageWell, m_hRsrcImageWell, false));
        if (bitmap && InstallImageWell(bitmap.get()))
            bitmap.release();
    }
    return result;
}

// ---- button records ----

bool CToolBar::ReadButton(int index, TBBUTTON& button) const
{
    // Cleared first so that a failed read leaves zeros, which ButtonInfo passes on.
    button = {};
    return SendMessageA(m_hWnd, TB_GETBUTTON, index, reinterpret_cast<LPARAM>(&button)) != 0;
}

std::vector<TBBUTTON> CToolBar::ReadButtons() const
{
    std::vector<TBBUTTON> buttons(static_cast<size_t>(SendMessageA(m_hWnd, TB_BUTTONCOUNT, 0, 0)));
    for (size_t i = 0; i < buttons.size(); ++i)
        ReadButton(static_cast<int>(i), buttons[i]);
    return buttons;
}

UINT CToolBar::ItemId(int index) const
{
    TBBUTTON button;
    return ReadButton(index, button) ? static_cast<UINT>(button.idCommand) : 0;
}

UINT CToolBar::ButtonStyle(int index) const
{
    TBBUTTON button;
    return ReadButton(index, button) ? StyleWord(button) : 0;
}

// The wrap and hidden bits travel in the word too, so a caller that edits ButtonStyle's result
// keeps the row breaks set by CommitLayout.
void CToolBar::PutButtonStyle(int index, UINT style)
{
    TBBUTTON button;
    if (!ReadButton(index, button))
        return;
    ApplyStyleWord(button, style);
    WriteButton(index, button);
}

void CToolBar::ButtonInfo(int index, UINT& id, UINT& style, int& image) const
{
    TBBUTTON button;
    ReadButton(index, button);
    id = static_cast<UINT>(button.idCommand);
    style = StyleWord(button);
    image = button.iBitmap;
}

void CToolBar::PutButtonInfo(int index, UINT id, UINT style, int image)
{
    TBBUTTON button;
    if (!ReadButton(index, button))
        return;
    button.idCommand = static_cast<int>(id);
    button.iBitmap = image;
    ApplyStyleWord(button, style);
    WriteButton(index, button);
    m_bDelayedLayout = true;
}

void CToolBar::WriteButton(int index, const TBBUTTON& button)
{
    TBBUTTON old;
    if (!ReadButton(index, old) || SameButton(old, button))
        return;
    // Swapping the button costs the control a layout; a state it sets itself
    // (an idle pass enabling Save or Cut) costs a repaint of the button only.
    if (OnlyStateChanged(old, button) &&
        SendMessageA(m_hWnd, TB_COMMANDTOINDEX, button.idCommand, 0) == index)
    {
        // TB_SETSTATE finds the button by command id, hence the index check above: with two
        // buttons of one id the wrong one could change.
        SendMessageA(m_hWnd, TB_SETSTATE, button.idCommand, MAKELONG(button.fsState, 0));
        return;
    }
    // Hidden, the control cannot repaint itself while the button is swapped.
    LONG style = GetWindowLongA(m_hWnd, GWL_STYLE);
    SetWindowLongA(m_hWnd, GWL_STYLE, style & ~WS_VISIBLE);
    SendMessageA(m_hWnd, TB_DELETEBUTTON, index, 0);
    SendMessageA(m_hWnd, TB_INSERTBUTTONA, index, reinterpret_cast<LPARAM>(&button));
    SetWindowLongA(m_hWnd, GWL_STYLE, style);

    // A button turned separator, or a separator with a new width, shifts what follows it, so the
    // whole bar is repainted; otherwise the item's rectangle is enough.
    bool kindChanged = IsSeparator(old) != IsSeparator(button);
    RECT item;
    if (!kindChanged && (!IsSeparator(button) || old.iBitmap == button.iBitmap) &&
        SendMessageA(m_hWnd, TB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item)))
        InvalidateRect(m_hWnd, &item, FALSE);
    else
        InvalidateRect(m_hWnd, nullptr, FALSE);
}

// ---- layout ----

int CToolBar::WrapButtons(std::vector<TBBUTTON>& buttons, int width) const
{
    // Starts from no breaks, then marks the item that ends each row. Take buttons 24 wide in a
    // width of 50: the third would reach 72, so the second gets the wrap state, and the scan
    // resumes at the third with x = 0.
    for (TBBUTTON& button : buttons)
        button.fsState &= ~TBSTATE_WRAP;
    int rows = 1;
    int x = 0;
    size_t rowStart = 0;
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        if (IsHidden(buttons[i]))
            continue;
        int step = IsSeparator(buttons[i]) ? buttons[i].iBitmap : m_sizeButton.cx;
        size_t wrapAt = x + step > width ? WrapPoint(buttons, rowStart, i) : buttons.size();
        if (wrapAt == buttons.size())
        {
            x += step;
            continue;
        }
        buttons[wrapAt].fsState |= TBSTATE_WRAP;
        ++rows;
        x = 0;
        rowStart = wrapAt + 1;
        // Going back to wrapAt may visit items again, but rowStart grows with each break, so the
        // loop ends.
        i = wrapAt; // the next row starts after the break
    }
    return rows;
}

SIZE CToolBar::MeasureButtons(const std::vector<TBBUTTON>& buttons) const
{
    // Follows the wrap states that WrapButtons left. With buttons 22 high, a wrapped separator of
    // width 8 adds 8 * 2 / 3 = 5, so the next row starts at 27. Hidden items take no room, and an
    // empty list measures 0 by 0.
    SIZE size = {0, 0};
    int x = 0, y = 0;
    for (const TBBUTTON& button : buttons)
    {
        if (IsHidden(button))
            continue;
        bool separator = IsSeparator(button);
        bool wrapped = (button.fsState & TBSTATE_WRAP) != 0;
        int below = button.iBitmap * 2 / 3; // a wrapped separator's gap under its row
        if (!separator)
        {
            size.cx = std::max<LONG>(size.cx, x + m_sizeButton.cx);
            size.cy = std::max<LONG>(size.cy, y + m_sizeButton.cy);
        }
        else if (wrapped)
            size.cy = std::max<LONG>(size.cy, y + m_sizeButton.cy + below);
        else
            size.cx = std::max<LONG>(size.cx, x + button.iBitmap);
        x += separator ? button.iBitmap : m_sizeButton.cx;
        if (wrapped)
        {
            x = 0;
            y += m_sizeButton.cy + (separator ? below : 0);
        }
    }
    return size;
}

int CToolBar::WrapWidth(bool horizontal) const
{
    return horizontal ? WRAP_ONE_ROW : WRAP_ONE_COLUMN;
}

SIZE CToolBar::PreferredSize(bool stretch, bool horizontal)
{
    std::vector<TBBUTTON> buttons = ReadButtons();
    WrapButtons(buttons, WrapWidth(horizontal));
    SIZE size = MeasureButtons(buttons);
    RECT inset = {0, 0, 0, 0};
    CalcInsideRect(inset, horizontal);
    // The rectangle started empty: insets of 2 on the left and 3 on the right would make it 2 and
    // -3, and left - right adds both to 5.
    size.cx += inset.left - inset.right;
    size.cy += inset.top - inset.bottom;
    SIZE least = CControlBar::PreferredSize(stretch, horizontal);
    return {std::max(size.cx, least.cx), std::max(size.cy, least.cy)};
}

void CToolBar::CommitLayout()
{
    m_bDelayedLayout = false;
    std::vector<TBBUTTON> buttons = ReadButtons();
    std::vector<TBBUTTON> wrapped = buttons;
    WrapButtons(wrapped, WrapWidth(IsHorizontal()));
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        if (buttons[i].fsState == wrapped[i].fsState)
            continue;
        TBBUTTONINFOA info = {};
        info.cbSize = sizeof(info);
        info.dwMask = TBIF_BYINDEX | TBIF_STATE;
        info.fsState = wrapped[i].fsState;
        SendMessageA(m_hWnd, TB_SETBUTTONINFOA, i, reinterpret_cast<LPARAM>(&info));
    }
}

LRESULT CToolBar::OnPaint(WPARAM, LPARAM)
{
    // Layout waits for the paint so that several changes in a row cost one pass, and runs before
    // Default so that the control draws with the new breaks.
    if (m_bDelayedLayout)
        CommitLayout();
    return Default();
}

void CToolBar::OnBarStyleChange(DWORD, DWORD)
{
    m_bDelayedLayout = true;
}

// ---- tool hit test and idle updates ----

int CToolBar::HitTestButton(POINT point, TOOLINFOA* tool) const
{
    // Gives -1 for a gap, a separator, a hidden button or a button without a command. tool may be
    // null; otherwise four fields are filled and the others stay as the caller set them.
    int count = static_cast<int>(SendMessageA(m_hWnd, TB_BUTTONCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
    {
        TBBUTTON button;
        RECT item;
        if (!ReadButton(i, button) || IsSeparator(button) || IsHidden(button) ||
            !SendMessageA(m_hWnd, TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&item)) ||
            !PtInRect(&item, point))
            continue;
        if (button.idCommand == 0)
            return -1;
        if (tool)
        {
            tool->hwnd = m_hWnd;
            tool->uId = static_cast<UINT_PTR>(button.idCommand);
            tool->rect = item;
            tool->lpszText = LPSTR_TEXTCALLBACKA;
        }
        return button.idCommand;
    }
    return -1;
}

void CToolBar::UpdateItems(CFrameWnd* target, bool autoDisable)
{
    CToolCmdUI ui;
    ui.m_pItemWindow = this;
    ui.m_nItemCount = static_cast<UINT>(m_nCount);
    int count = static_cast<int>(SendMessageA(m_hWnd, TB_BUTTONCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
    {
        TBBUTTON button;
        if (!ReadButton(i, button) || IsSeparator(button))
            continue;
        ui.m_nCommandID = static_cast<UINT>(button.idCommand);
        ui.m_nItemIndex = static_cast<UINT>(i);
        // The bar's own handlers come first; target is asked when they don't take the request.
        // Either way the answer goes through ui, which writes to button m_nItemIndex of this bar.
        if (DispatchOwn(ui.m_nCommandID, CODE_UPDATE_UI, &ui, nullptr))
            continue;
        ui.UpdateThrough(target, autoDisable);
    }
    UpdateChildControls(target, autoDisable);
}
