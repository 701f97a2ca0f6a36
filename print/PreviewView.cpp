/*
 * Shows a document's pages on screen as they would print, by letting the document's view run its
 * printing hooks on a CPreviewDC. DoPrintPreview switches the frame into preview mode, creates the
 * bar and window and hands over the saved state; AttachPrintView must then succeed before a page
 * can be drawn. Painting runs from Draw through DrawSlot and DrawPageInSlot to RenderSlot. Each
 * page slot keeps its scale and rectangle between paints, and a zero ratioShown.cx marks it for
 * placing again, which is how paging and resizing take effect. ClosePreview undoes the frame
 * changes and destroys the window.
 */
#include "print/PreviewView.h"

#include "base/MessageFormat.h"
#include "print/PrintServices.h"
#include "print/PreviewDC.h"
#include "print/PrintConstants.h"
#include "print/PrintDialog.h"
#include "print/PrintJobInfo.h"
#include "res/Resource.h"
#include "base/CmdUI.h"
#include "ui/ControlBar.h"
#include "ui/DialogBar.h"
#include "ui/FrameWnd.h"
#include "base/Handles.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

DEFINE_CREATABLE_CLASS(CPreviewView, CScrollView)
DEFINE_DISPATCH_TABLE(CPreviewView, CScrollView, OnMessage<&CPreviewView::OnCreate>(WM_CREATE),
                      OnMessage<&CPreviewView::OnSize>(WM_SIZE),
                      OnMessage<&CPreviewView::OnVScroll>(WM_VSCROLL),
                      OnMessage<&CPreviewView::OnHScroll>(WM_HSCROLL),
                      OnMessage<&CPreviewView::OnLButtonDown>(WM_LBUTTONDOWN),
                      OnMessage<&CPreviewView::OnEraseBackground>(WM_ERASEBKGND),
                      OnMessage<&CPreviewView::OnSetCursor>(WM_SETCURSOR),
                      OnCommand<&CPreviewView::OnCmdClose>(CMD_PREVIEW_CLOSE),
                      OnCommand<&CPreviewView::OnCmdNumPage>(CMD_PREVIEW_NUMPAGE),
                      OnCommand<&CPreviewView::OnCmdNext>(CMD_PREVIEW_NEXT),
                      OnCommand<&CPreviewView::OnCmdPrev>(CMD_PREVIEW_PREV),
                      OnCommand<&CPreviewView::OnCmdPrint>(CMD_PREVIEW_PRINT),
                      OnCommand<&CPreviewView::OnCmdZoomIn>(CMD_PREVIEW_ZOOM_IN),
                      OnCommand<&CPreviewView::OnCmdZoomOut>(CMD_PREVIEW_ZOOM_OUT),
                      OnUpdate<&CPreviewView::OnUpdateNumPage>(CMD_PREVIEW_NUMPAGE),
                      OnUpdate<&CPreviewView::OnUpdateNext>(CMD_PREVIEW_NEXT),
                      OnUpdate<&CPreviewView::OnUpdatePrev>(CMD_PREVIEW_PREV),
                      OnUpdate<&CPreviewView::OnUpdateZoomIn>(CMD_PREVIEW_ZOOM_IN),
                      OnUpdate<&CPreviewView::OnUpdateZoomOut>(CMD_PREVIEW_ZOOM_OUT))

namespace
{
// The frame's own pane waits under this id while the preview has the client id.
constexpr UINT WID_SAVED_PANE = 0xEA21;
// Frame bars whose visibility a preview saves: 0xE800 + bit number.
constexpr UINT LAST_FRAME_BAR = 0xE81F;
constexpr UINT FLOATING_DOCK_BAR = 0xE81F;

// Around every page; a page frame is larger than its paper by its border and shadow.
constexpr int PAGE_MARGIN = 8;
constexpr int PAGE_FRAME_EXTRA = 3;
constexpr int FRAME_PEN_WIDTH = 2;
constexpr int SHADOW_PEN_WIDTH = 3;

// A vertical scroll bar can page through the document only within these bounds.
constexpr UINT PAGE_BAR_MAX = 0x8000;
constexpr UINT PAGE_BAR_SPAN = 0x7FFF;
constexpr UINT PAGE_JUMP_FRACTION = 10;
constexpr int STATUS_BUFFER = 80;
constexpr int LINE_STEP_FRACTION = 10;

void SetChildId(HWND child, UINT id)
{
    // Lets callers pass a GetDlgItem result straight in, even when no such child exists.
    if (child)
        SetWindowLongPtrA(child, GWLP_ID, static_cast<LONG_PTR>(id));
}

// The frame a view's preview appears in: its own, unless that is minimised.
CFrameWnd* PreviewFrameOf(CWnd* wnd)
{
    CFrameWnd* frame = wnd ? wnd->GetParentFrame() : nullptr;
    if (frame && !IsIconic(frame->m_hWnd))
        return frame;
    // The fallback is the application's main window, so a preview can appear in a frame that is
    // not the view's own; LeavePreview handles that case.
    CWnd* main = CAppServices::Current()->MainWindow();
    return main ? main->AsFrameWnd() : nullptr;
}

// Swaps the bars' visibility with the mask in state: bars are shown or hidden by the old mask,
// then the mask becomes what was visible before. Calling it again with the same state therefore
// puts the first arrangement back, so one function serves both entering and leaving.
void SaveAndShowBars(CFrameWnd& frame, PreviewModeState& state)
{
    DWORD wasVisible = 0;
    // The loop walks a copy, so a change to the frame's list while a bar is shown or hidden cannot
    // upset it.
    for (CControlBar* bar : std::vector<CControlBar*>(frame.m_barList))
    {
        if (!bar->m_hWnd)
            continue;
        auto id = static_cast<UINT>(GetDlgCtrlID(bar->m_hWnd));
        if (id < WID_TOOLBAR || id > LAST_FRAME_BAR)
            continue;
        // The distance from WID_TOOLBAR is the bit number: an id two above it uses mask 4. The
        // range check above keeps the shift within 32 bits.
        DWORD bit = 1u << (id - WID_TOOLBAR);
        if (bar->IsVisible())
            wasVisible |= bit;
        // This bar's visibility is recorded like the others, but it is not shown or hidden here.
        if (id != FLOATING_DOCK_BAR)
            frame.ShowBar(bar, (state.m_dwBarStates & bit) != 0, true);
    }
    state.m_dwBarStates = wasVisible;
}

HMENU FrameMenu(const CFrameWnd& frame)
{
    // GetMenu is meaningful only for windows that are not children, so a child frame counts as
    // having no menu.
    bool child = (GetWindowLongA(frame.m_hWnd, GWL_STYLE) & WS_CHILD) != 0;
    return child ? nullptr : GetMenu(frame.m_hWnd);
}

void EnterPreviewMode(CFrameWnd& frame, PreviewModeState& state)
{
    frame.m_pfnPreviewClose = state.m_pfnClosePreview;
    ShowOwnedPopups(frame.m_hWnd, FALSE);
    HWND pane = GetDlgItem(frame.m_hWnd, static_cast<int>(state.m_nMainPaneId));
    if (pane)
        ShowWindow(pane, SW_HIDE);
    if (HMENU menu = FrameMenu(frame))
    {
        // SetMenu detaches a menu without destroying it, so this handle is what LeavePreviewMode
        // needs to put the menu back.
        state.m_hMenuSaved = menu;
        DrawMenuBar(frame.m_hWnd);
        SetMenu(frame.m_hWnd, nullptr);
        frame.m_nIdleWork &= ~IDLE_MENU;
    }
    state.m_hAccelSaved = frame.m_hAccelTable;
    frame.m_hAccelTable =
        LoadAcceleratorsA(CAppServices::ResourceHandle(), MAKEINTRESOURCEA(ACC_PREVIEW));
    // Frees WID_CLIENT_PANE for the preview window about to be created. It comes after the lookup
    // of m_nMainPaneId, which would fail here if that were the same id.
    SetChildId(GetDlgItem(frame.m_hWnd, static_cast<int>(WID_CLIENT_PANE)), WID_SAVED_PANE);
}

void LeavePreviewMode(CFrameWnd& frame, PreviewModeState& state)
{
    frame.m_pfnPreviewClose = nullptr;
    // Both windows are looked up before either id changes; otherwise the second lookup could find
    // the window just renamed. When creating the preview failed there is no preview window, and
    // SetChildId skips the null.
    HWND saved = GetDlgItem(frame.m_hWnd, static_cast<int>(WID_SAVED_PANE));
    HWND preview = GetDlgItem(frame.m_hWnd, static_cast<int>(WID_CLIENT_PANE));
    SetChildId(preview, WID_SAVED_PANE);
    SetChildId(saved, WID_CLIENT_PANE);
    // Nothing was saved for a child frame or one without a menu, so its menu is left alone.
    if (state.m_hMenuSaved)
    {
        DrawMenuBar(frame.m_hWnd);
        SetMenu(frame.m_hWnd, state.m_hMenuSaved);
    }
    frame.LayoutBars();
    // Looked up only after the ids are swapped back, so that the pane answers to its original id
    // again.
    if (HWND pane = GetDlgItem(frame.m_hWnd, static_cast<int>(state.m_nMainPaneId)))
        ShowWindow(pane, SW_SHOW);
    frame.m_hAccelTable = state.m_hAccelSaved;
    ShowOwnedPopups(frame.m_hWnd, TRUE);
}

// Works on signed values so that a jump before the first page is still a small negative number:
// page 3 less a jump of 10 is -7, which becomes the minimum. If the bounds cross, the minimum
// wins.
int ClampPage(long page, UINT minimum, UINT maximum)
{
    return static_cast<int>(std::max<long>(minimum, std::min<long>(page, maximum)));
}

// The paper of a page: a frame, a shadow to the right and below, and white inside.
void DrawPageFrame(HDC paint, const RECT& r, POINT origin, HPEN framePen, HPEN shadowPen)
{
    // Restoring this state at the end also takes the two pens out of the context, so the caller
    // can delete them.
    int saved = ::SaveDC(paint);
    ::SetMapMode(paint, MM_TEXT);
    SetWindowOrgEx(paint, 0, 0, nullptr);
    SetViewportOrgEx(paint, origin.x, origin.y, nullptr);
    SelectObject(paint, GetStockObject(HOLLOW_BRUSH));
    SelectObject(paint, framePen);
    Rectangle(paint, r.left, r.top, r.right, r.bottom);
    SelectObject(paint, shadowPen);
    // Both shadow lines start three pixels in from the corner, which makes the shadow look offset
    // from the page.
    MoveToEx(paint, r.right + 1, r.top + 3, nullptr);
    LineTo(paint, r.right + 1, r.bottom + 1);
    MoveToEx(paint, r.left + 3, r.bottom + 1, nullptr);
    LineTo(paint, r.right + 1, r.bottom + 1);
    // The inset leaves the paper exactly its scaled size. For a paper 100 pixels wide
    // ApplyZoomToPage makes a rectangle from 8 to 111, and the white runs from 9 to 109.
    // RenderSlot starts the page at the same one-pixel inset.
    RECT paper = {r.left + 1, r.top + 1, r.right - 2, r.bottom - 2};
    FillRect(paint, &paper, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ::RestoreDC(paint, saved);
}
} // namespace

// ---- entering and leaving ----

bool PreviewCloseCallback(CFrameWnd* frame)
{
    CWnd* pane = frame ? CWnd::FromHandlePermanent(
                             GetDlgItem(frame->m_hWnd, static_cast<int>(WID_CLIENT_PANE)))
                       : nullptr;
    // The client pane may be some other window, so its class is checked before the cast. Closing
    // destroys the view, so pane is not used afterwards.
    if (pane && pane->IsKindOf(&CPreviewView::classInfo))
        static_cast<CPreviewView*>(pane)->ClosePreview();
    return false;
}

// Calls come in pairs with the same state object, which carries the bars, menu and accelerators
// from entering to leaving.
void SetPreviewMode(CFrameWnd& frame, bool entering, PreviewModeState& state)
{
    SaveAndShowBars(frame, state);
    if (entering)
        EnterPreviewMode(frame, state);
    else
        LeavePreviewMode(frame, state);
}

namespace
{
std::unique_ptr<CPreviewView> CreatePreviewObject(const ClassInfo* previewClass)
{
    std::unique_ptr<CObject> object(previewClass ? previewClass->CreateObject() : nullptr);
    // A missing class, a failed creation or an object of another class all give null; an object of
    // the wrong class is deleted here by its unique_ptr.
    if (!object || !object->IsKindOf(&CPreviewView::classInfo))
        return nullptr;
    return std::unique_ptr<CPreviewView>(static_cast<CPreviewView*>(object.release()));
}

// The preview's bar at the top of frame; it deletes itself with its window.
CDialogBar* CreatePreviewBar(CFrameWnd& frame, UINT barId)
{
    auto bar = std::make_unique<CDialogBar>();
    bar->m_bAutoDelete = true;
    if (bar->Create(&frame, barId, BAR_ALIGN_TOP | BAR_BORDER_BOTTOM, WID_PREVIEW_BAR))
        return bar.release();
    // Creation can fail after the window exists. The object then deletes itself with its window,
    // so the unique_ptr has to let go first; without a window the unique_ptr deletes it.
    if (bar->m_hWnd)
        DestroyWindow(bar.release()->m_hWnd);
    return nullptr;
}

// The preview's window in frame's pane. A view whose window fails is deleted with it.
CPreviewView* CreatePreviewWindow(std::unique_ptr<CPreviewView> preview, CFrameWnd& frame,
                                  CView* printView)
{
    CreationContext context;
    context.m_pCurrentFrame = &frame;
    context.m_pCurrentDoc = printView->GetDocument();
    // OnCreate takes the original view from this field, so it has to be set before CreateEx.
    context.m_pLastView = printView;
    // Ownership is given up before CreateEx because a failed creation deletes the view itself; a
    // unique_ptr still holding it would delete it twice.
    CPreviewView* window = preview.release();
    if (!window->CreateEx(0, nullptr, "", VIEW_DEFAULT_STYLE, 0, 0, 0, 0, frame.m_hWnd,
                          reinterpret_cast<HMENU>(static_cast<UINT_PTR>(WID_CLIENT_PANE)),
                          &context))
        return nullptr;
    return window;
}

// The preview takes over from the frame's active view and shows its first pages.
void StartShowing(CPreviewView& preview, CFrameWnd& frame, CView* printView)
{
    CFrameView* active = frame.CurrentView();
    // LeavePreview makes this view current again, so it is recorded before anything can fail.
    preview.m_pModeState->m_pViewActiveOld = active;
    if (active)
        active->ViewActivated(false, active, active);
    if (!preview.AttachPrintView(printView))
    {
        // Closing destroys the preview, so the function has to return without touching it again.
        preview.ClosePreview();
        return;
    }
    frame.SetCurrentView(&preview, false);
    preview.ViewActivated(true, &preview, active);
    SendMessageA(preview.m_pPreviewBar->m_hWnd, MSG_IDLE_UPDATE_UI, TRUE, 0);
    frame.LayoutBars();
    UpdateWindow(frame.m_hWnd);
}
} // namespace

// False means that no preview was opened and the frame has been switched back if it was changed.
// True means only that the window was created: if the print view then refuses the job,
// StartShowing closes the preview and the result is still true.
bool DoPrintPreview(UINT barId, CView* printView, const ClassInfo* previewClass,
                    std::unique_ptr<PreviewModeState> state)
{
    CFrameWnd* frame = PreviewFrameOf(printView);
    std::unique_ptr<CPreviewView> preview =
        frame && state ? CreatePreviewObject(previewClass) : nullptr;
    if (!preview)
        return false;
    // Has to precede CreatePreviewWindow, because it frees the child id the preview window takes.
    SetPreviewMode(*frame, true, *state);
    CDialogBar* bar = CreatePreviewBar(*frame, barId);
    if (!bar)
    {
        // The preview object has no window yet, so its unique_ptr deletes it on return.
        SetPreviewMode(*frame, false, *state);
        return false;
    }
    preview->m_pPreviewBar = bar;
    CPreviewView* shown = CreatePreviewWindow(std::move(preview), *frame, printView);
    if (!shown)
    {
        SetPreviewMode(*frame, false, *state);
        DestroyWindow(bar->m_hWnd);
        return false;
    }
    // Handed over before StartShowing, which writes the old active view into it and may close the
    // preview, and closing needs it to restore the frame.
    shown->m_pModeState = std::move(state);
    StartShowing(*shown, *frame, printView);
    return true;
}

// The slot count comes from m_nMaxPages, so that member has to be initialised before m_pPageSlots.
CPreviewView::CPreviewView() : m_pPageSlots(m_nMaxPages)
{
    m_bCenter = true;
}

CPreviewView::~CPreviewView()
{
    // The printer context came from m_pJobInfo and was only attached here, so m_dcPrint lets go of
    // it before it is destroyed.
    m_dcPrint.Detach();
    // The magnifier may still be the current cursor. It is replaced before the member that owns it
    // is destroyed, which happens after this body.
    if (m_hZoomCursor)
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
}

LRESULT CPreviewView::OnCreate(WPARAM wParam, LPARAM lParam)
{
    if (CView::OnCreate(wParam, lParam) == -1)
        return -1;
    auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
    if (auto* context = static_cast<CreationContext*>(cs->lpCreateParams))
        m_pOrigView = context->m_pLastView;
    return 0;
}

// Prepares the job and runs BeginJob before any page is drawn. It fails when there is no view, the
// view refuses the job or no printer context results; the caller then closes the preview.
bool CPreviewView::AttachPrintView(CView* view)
{
    m_pPrintView = view;
    m_pJobInfo = std::make_unique<PrintJobInfo>();
    PRINTDLGA& record = m_pJobInfo->m_pDialog->m_pd;
    record.Flags = (record.Flags | PD_PRINTSETUP) & ~PD_RETURNDC;
    // Set before PrepareJob, so that the view can tell a preview from a real job.
    m_pJobInfo->m_bForPreview = true;
    m_pPreviewDC = std::make_unique<CPreviewDC>();
    if (!view || !view->PrepareJob(*m_pJobInfo) || !m_pJobInfo->PrinterDC())
        return false;

    HDC printer = m_pJobInfo->PrinterDC();
    // m_dcPrint and m_pPreviewDC share this one printer handle: the first is for measuring and
    // saving state, the second for the view's hooks.
    m_dcPrint.Attach(printer);
    m_dcPrint.m_bPrinting = true;
    m_pPreviewDC->SetAttributeContext(printer);
    m_pPreviewDC->m_bPrinting = true;
    {
        // Keeps BeginJob's changes to the printer context from lasting into the pages.
        // DrawPageInSlot brackets each page in the same way.
        CSavedDCState saved(m_dcPrint);
        WindowDC screen(m_hWnd);
        if (screen.Get())
        {
            // Declared after screen, so the preview surface drops the screen context before that
            // context is released.
            CPreviewDC::OutputScope output(*m_pPreviewDC, screen.Get());
            view->BeginJob(m_pPreviewDC.get(), *m_pJobInfo);
        }
    }

    m_sizePrinterPPI = {m_dcPrint.GetDeviceCaps(LOGPIXELSX), m_dcPrint.GetDeviceCaps(LOGPIXELSY)};
    // Zero becomes one, and more than m_nMaxPages is cut to it, which keeps page indexes within
    // m_pPageSlots.
    m_nPages = std::min(std::max(m_pJobInfo->m_nPagesShown, 1u), m_nMaxPages);
    m_nPagesWhenFit = m_nPages;
    SetScrollSizes(MM_TEXT, {1, 1});
    ShowPageScrollBar();
    GoToPage(m_pJobInfo->m_nPage, true);
    return true;
}

// Also runs after AttachPrintView has failed; the job and preview surface exist by then, so
// EndPreview is still called.
void CPreviewView::ClosePreview()
{
    if (m_pPreviewBar && m_pPreviewBar->m_hWnd)
        DestroyWindow(m_pPreviewBar->m_hWnd);
    // The bar deletes itself with its window, so the pointer is dead from here on.
    m_pPreviewBar = nullptr;
    // EndPreview learns from this which page was showing last.
    if (m_pJobInfo)
        m_pJobInfo->m_nPage = m_nCurrentPage;
    if (m_pOrigView && m_pJobInfo)
        m_pOrigView->EndPreview(m_pPreviewDC.get(), *m_pJobInfo, {0, 0}, this);
    LeavePreview();
}

// Deletes this view: nothing of it may be used afterwards.
void CPreviewView::LeavePreview()
{
    CFrameWnd* frame = PreviewFrameOf(this);
    // Without a frame or saved state there is nothing to restore, so only the window goes.
    if (!frame || !m_pModeState)
    {
        DestroyWindow(m_hWnd);
        return;
    }
    // Done while this window still exists, because the ids are swapped between it and the hidden
    // pane. Everything needed after DestroyWindow is held in locals.
    SetPreviewMode(*frame, false, *m_pModeState);
    CFrameView* old = m_pModeState->m_pViewActiveOld;
    frame->SetCurrentView(old, true);
    CFrameWnd* origFrame = m_pOrigView ? m_pOrigView->GetParentFrame() : nullptr;
    // The preview was shown in the main window instead of the view's own frame, so that frame gets
    // its view back separately.
    if (origFrame && origFrame != frame)
        origFrame->SetCurrentView(m_pOrigView, true);
    DestroyWindow(m_hWnd);
    frame->LayoutBars();
    frame->ShowPrompt(STR_IDLE_MESSAGE);
    UpdateWindow(frame->m_hWnd);
}

// ---- pages and placement ----

UINT CPreviewView::MinPage() const
{
    return m_pJobInfo ? m_pJobInfo->GetMinPage() : 1;
}

UINT CPreviewView::MaxPage() const
{
    return m_pJobInfo ? m_pJobInfo->GetMaxPage() : 1;
}

bool CPreviewView::HasPageScrollRange() const
{
    // OnVScroll reads the dragged page from a 16-bit half of wParam. A last page of 0x7FFF is
    // accepted and 0x8000 is not.
    return MaxPage() < PAGE_BAR_MAX && MaxPage() - MinPage() <= PAGE_BAR_SPAN;
}

bool CPreviewView::ShowsPageScrollBar() const
{
    // While zoomed, the same window style belongs to the bar that scrolls within the page, so the
    // zoom state is checked as well.
    return m_nZoomState == ZOOM_OUT && (GetWindowLongA(m_hWnd, GWL_STYLE) & WS_VSCROLL);
}

void CPreviewView::ShowPageScrollBar()
{
    if (!HasPageScrollRange())
    {
        ShowScrollBar(m_hWnd, SB_VERT, FALSE);
        return;
    }
    // Windows hides a standard scroll bar whose bounds are equal, so a single-page document shows
    // none.
    SetScrollRange(m_hWnd, SB_VERT, static_cast<int>(MinPage()), static_cast<int>(MaxPage()),
                   FALSE);
}

// Out-of-range pages are clamped, so callers may pass one too many. With forgetPlacements the
// slots are marked for placing at the next paint; ApplyZoom passes false because it sets up slot 0
// itself.
void CPreviewView::GoToPage(UINT page, bool forgetPlacements)
{
    m_nCurrentPage = std::max(std::min(page, MaxPage()), MinPage());
    if (ShowsPageScrollBar())
        SetScrollPos(m_hWnd, SB_VERT, static_cast<int>(m_nCurrentPage), TRUE);
    if (forgetPlacements)
        for (PreviewPageSlot& slot : m_pPageSlots)
            slot.ratioShown.cx = 0;
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

SIZE CPreviewView::PageAreaSize()
{
    SIZE client = ClientSizeWithoutBars();
    // Only a page scroll bar that is shown takes width: the one of a text whose
    // end is found only while it is drawn never is.
    if (ShowsPageScrollBar())
        client.cx -= GetSystemMetrics(SM_CXVSCROLL);
    // For a client width of 800 the offset is 396 and each of two pages gets (800 - 24) / 2 = 388.
    // The columns then run from 8 to 396 and from 404 to 792, with a margin of 8 on every side.
    m_nSecondPageOffset = (client.cx - PAGE_MARGIN) / 2;
    SIZE area;
    area.cx = m_nPages == 2 ? (client.cx - 3 * PAGE_MARGIN) / 2 : client.cx - 2 * PAGE_MARGIN;
    area.cy = client.cy - 2 * PAGE_MARGIN;
    return area;
}

// Gives the scale as a fraction, cx over cy. Height is tried first: a paper of 816 by 1056 in an
// area of 388 by 584 would become 451 wide, which is too much, so the result is 388/816. In an
// area 784 wide it would be 584/1056.
SIZE CPreviewView::FitRatio(SIZE area, SIZE size)
{
    SIZE ratio = {area.cy, size.cy};
    if (MulDiv(size.cx, area.cy, size.cy) > area.cx)
        ratio = {area.cx, size.cx};
    return ratio;
}

void CPreviewView::PlacePage(UINT slot)
{
    SIZE area = PageAreaSize();
    POINT paper = {};
    // A driver without this escape returns zero or less, and the device capabilities supply the
    // paper size instead.
    if (m_dcPrint.Escape(GETPHYSPAGESIZE, 0, nullptr, &paper) <= 0)
        paper = {m_dcPrint.GetDeviceCaps(PHYSICALWIDTH), m_dcPrint.GetDeviceCaps(PHYSICALHEIGHT)};
    SIZE screenPpi = CPreviewDC::ScreenPixelsPerInch();
    PreviewPageSlot& page = m_pPageSlots[slot];
    // The paper in screen pixels at full size: 5100 dots at 600 per inch on a 96 per inch screen
    // make 816.
    page.sizePaper = {MulDiv(paper.x, screenPpi.cx, m_sizePrinterPPI.cx),
                      MulDiv(paper.y, screenPpi.cy, m_sizePrinterPPI.cy)};
    page.ratioFit = FitRatio(area, page.sizePaper);
    ApplyZoomToPage(slot);
}

void CPreviewView::ApplyZoomToPage(UINT slot)
{
    PreviewPageSlot& page = m_pPageSlots[slot];
    SIZE fit = page.ratioFit;
    // The fit ratio is below one when the paper has to shrink to fit.
    bool paperLarger = fit.cx < fit.cy;
    switch (m_nZoomState)
    {
    case ZOOM_OUT:
        page.ratioShown = fit;
        break;
    case ZOOM_MIDDLE:
        // Halfway between the fitted scale and the largest one. For 388/816 that is 602/816. Paper
        // that is enlarged to fit has no natural upper end at 1, so the last step adds the same
        // gain again: 1200/1000 goes to 1300/1000 and then 1400/1000.
        page.ratioShown = {paperLarger ? (fit.cx + fit.cy) / 2 : (3 * fit.cx - fit.cy) / 2, fit.cy};
        break;
    default:
        page.ratioShown = paperLarger ? SIZE{1, 1} : SIZE{2 * fit.cx - fit.cy, fit.cy};
        break;
    }
    SIZE scaled = {MulDiv(page.sizePaper.cx, page.ratioShown.cx, page.ratioShown.cy),
                   MulDiv(page.sizePaper.cy, page.ratioShown.cx, page.ratioShown.cy)};
    page.rectOnScreen = {PAGE_MARGIN, PAGE_MARGIN, scaled.cx + PAGE_MARGIN + PAGE_FRAME_EXTRA,
                         scaled.cy + PAGE_MARGIN + PAGE_FRAME_EXTRA};
    RECT& rect = page.rectOnScreen;
    SIZE size = {rect.right - rect.left, rect.bottom - rect.top};
    // This call also refreshes m_nSecondPageOffset, which the shift of the second page below
    // depends on.
    SIZE area = PageAreaSize();
    if (m_nZoomState != ZOOM_OUT)
    {
        // A zoomed page keeps its rectangle at the margin; scrolling moves it through
        // ContentOrigin when it is drawn or hit.
        SetScrollSizes(MM_TEXT, {size.cx + 2 * PAGE_MARGIN, size.cy + 2 * PAGE_MARGIN}, area);
        return;
    }
    OffsetRect(&rect, (area.cx - size.cx) / 2 - 1, (area.cy - size.cy) / 2 - 1);
    if (slot == 1)
        OffsetRect(&rect, m_nSecondPageOffset, 0);
}

void CPreviewView::ShowPageStatus(UINT firstPage, UINT pagesShown)
{
    if (!m_pJobInfo)
        return;
    // The text holds a format for one page and, after a line break, one for two. Each is given the
    // first and last page as unsigned numbers, so pages 3 and 4 pass 3 and 4. Without a second
    // line nothing is shown for two pages.
    const std::string& formats = m_pJobInfo->m_strPageStatus;
    size_t start = 0;
    if (pagesShown != 1)
    {
        start = formats.find('\n');
        if (start == std::string::npos)
            return;
        ++start;
    }
    std::string format = formats.substr(start, formats.find('\n', start) - start);
    if (format.empty())
        return;
    char text[STATUS_BUFFER];
    snprintf(text, sizeof(text), format.c_str(), firstPage, firstPage + pagesShown - 1);
    // Kept even when not sent, so that ViewActivated can show it once this window becomes active.
    m_strPageStatusShown = text;
    // A repaint behind another document window leaves that window's status alone.
    if (m_bWindowActive)
        SendPrompt(0, m_strPageStatusShown.c_str());
}

void CPreviewView::SendPrompt(UINT id, const char* text)
{
    if (CWnd* main = CAppServices::Current()->MainWindow())
        SendMessageA(main->m_hWnd, MSG_SET_MESSAGE_STRING, id, reinterpret_cast<LPARAM>(text));
}

// ---- drawing ----

LRESULT CPreviewView::OnEraseBackground(WPARAM wParam, LPARAM)
{
    auto dc = reinterpret_cast<HDC>(wParam);
    RECT clip;
    GetClipBox(dc, &clip);
    FillRect(dc, &clip, GetSysColorBrush(COLOR_APPWORKSPACE));
    return TRUE;
}

void CPreviewView::Draw(CDC* dc)
{
    if (!m_pPrintView || !m_dcPrint.m_hDC || !dc || !dc->m_hDC)
        return;
    OwnedPen framePen(CreatePen(PS_SOLID, FRAME_PEN_WIDTH, GetSysColor(COLOR_WINDOWFRAME)));
    OwnedPen shadowPen(CreatePen(PS_SOLID, SHADOW_PEN_WIDTH, GetSysColor(COLOR_BTNSHADOW)));
    // Reset for each paint; PreparePage may clear it to report that the text has ended.
    m_pJobInfo->m_bMorePages = true;
    for (UINT n = 0; n < m_nPages; ++n)
        if (!DrawSlot(dc->m_hDC, n, framePen.get(), shadowPen.get()))
            break;
}

bool CPreviewView::DrawSlot(HDC paint, UINT n, HPEN framePen, HPEN shadowPen)
{
    if (DrawPageInSlot(paint, n, framePen, shadowPen))
        return true;
    // The current page turned out not to exist, so the view steps back one and repaints. At page 1
    // it stops, which keeps this from repeating without end.
    if (n == 0 && m_nCurrentPage > 1)
        GoToPage(m_nCurrentPage - 1, true);
    return false;
}

bool CPreviewView::DrawPageInSlot(HDC paint, UINT n, HPEN framePen, HPEN shadowPen)
{
    CSavedDCState saved(m_dcPrint);
    CPreviewDC::OutputScope output(*m_pPreviewDC, paint);
    m_pJobInfo->m_nPage = m_nCurrentPage + n;
    if (m_pJobInfo->m_nPage <= MaxPage())
        m_pPrintView->PreparePage(m_pPreviewDC.get(), m_pJobInfo.get());
    RECT page = {0, 0, m_pPreviewDC->GetDeviceCaps(HORZRES), m_pPreviewDC->GetDeviceCaps(VERTRES)};
    // Converted after PreparePage, so that a mapping mode the view sets there is the one used.
    m_pPreviewDC->DPtoLP(&page);
    m_pJobInfo->m_rectPage = page;

    // A page that does not exist gets no frame either. The text's length is
    // found by printing: the page before is now known to be the last one.
    if (!m_pJobInfo->m_bMorePages || m_pJobInfo->m_nPage > MaxPage())
    {
        // If page 8 reports no more pages, the last page becomes 7. The bounds ensure that the
        // maximum is only lowered and never falls below the first page.
        if (m_pJobInfo->m_nPage > MinPage() && m_pJobInfo->m_nPage <= MaxPage())
            m_pJobInfo->SetMaxPage(m_pJobInfo->m_nPage - 1);
        return false;
    }
    PreviewPageSlot& slot = m_pPageSlots[n];
    if (slot.ratioShown.cx == 0)
        PlacePage(n);
    POINT origin = m_nZoomState == ZOOM_OUT ? POINT{0, 0} : ContentOrigin();

    // Drawn before the content because it fills the paper with white.
    DrawPageFrame(paint, slot.rectOnScreen, origin, framePen, shadowPen);

    // Called again for each slot, so the two-page text replaces the one-page text only once the
    // second page is known to exist.
    ShowPageStatus(m_nCurrentPage, n + 1);
    RenderSlot(n, origin);
    return true;
}

// The print view draws the page at the slot's scale, moved to where the
// printable area starts on the paper shown.
void CPreviewView::RenderSlot(UINT n, POINT origin)
{
    const PreviewPageSlot& slot = m_pPageSlots[n];
    // The ratio has to be set first, since the conversion of the printing offset to screen pixels
    // happens at the current zoom.
    m_pPreviewDC->SetZoomRatio(slot.ratioShown.cx, slot.ratioShown.cy);
    POINT offset = {};
    m_pPreviewDC->Escape(GETPRINTINGOFFSET, 0, nullptr, &offset);
    offset = m_pPreviewDC->PrinterToScreenPixels(offset);
    m_pPreviewDC->SetPageOrigin({offset.x + slot.rectOnScreen.left + 1 + origin.x,
                                 offset.y + slot.rectOnScreen.top + 1 + origin.y});
    m_pPreviewDC->ClipToPrintablePage();
    m_pPrintView->RenderPage(m_pPreviewDC.get(), *m_pJobInfo);
}

// ---- zoom ----

bool CPreviewView::HitTestPage(POINT point, UINT& slot, POINT& onPaper) const
{
    if (m_nZoomState != ZOOM_OUT)
    {
        POINT origin = ContentOrigin();
        point = {point.x - origin.x, point.y - origin.y};
    }
    for (UINT n = 0; n < m_nPages && n < m_pPageSlots.size(); ++n)
    {
        const PreviewPageSlot& page = m_pPageSlots[n];
        // A slot not placed yet has an outdated rectangle and a zero that would become the divisor
        // below.
        if (page.ratioShown.cx == 0 || !PtInRect(&page.rectOnScreen, point))
            continue;
        slot = n;
        // Undoes the scale to give a point on the full-size paper: at 388/816, 100 pixels from the
        // left edge is 210. ApplyZoom scales it up again by the new ratio.
        onPaper = {MulDiv(point.x - page.rectOnScreen.left, page.ratioShown.cy, page.ratioShown.cx),
                   MulDiv(point.y - page.rectOnScreen.top, page.ratioShown.cy, page.ratioShown.cx)};
        return true;
    }
    return false;
}

void CPreviewView::ChangeZoom(int state, UINT slot, POINT point)
{
    if (state == m_nZoomState)
        return;
    // The page scroll bar of the whole-page view becomes the zoomed page's.
    if (m_nZoomState == ZOOM_OUT)
        ShowScrollBar(m_hWnd, SB_VERT, FALSE);
    m_nZoomState = state;
    ApplyZoom(slot, point);
}

void CPreviewView::ApplyZoom(UINT slot, POINT point)
{
    if (slot >= m_pPageSlots.size())
        slot = 0;
    if (m_nZoomState == ZOOM_OUT)
    {
        m_nPages = m_nPagesWhenFit;
        // Drops the zoomed page's scroll size, as nothing scrolls within a fitted page.
        m_totalLog = {1, 1};
        ShowScrollBar(m_hWnd, SB_HORZ, FALSE);
        ShowScrollBar(m_hWnd, SB_VERT, FALSE);
        if (HasPageScrollRange())
        {
            ShowPageScrollBar();
            SetScrollPos(m_hWnd, SB_VERT, static_cast<int>(m_nCurrentPage), TRUE);
        }
        GoToPage(m_nCurrentPage, true);
        return;
    }
    // A zoomed view shows one page, in slot 0, so the clicked slot's paper and fit are copied
    // there.
    m_nPages = 1;
    m_pPageSlots[0].ratioFit = m_pPageSlots[slot].ratioFit;
    m_pPageSlots[0].sizePaper = m_pPageSlots[slot].sizePaper;
    // Clicking the right page of 4 and 5 makes 5 the current one.
    GoToPage(m_nCurrentPage + slot, false);
    // Sets the scroll sizes, so it has to come before ScrollLimit is asked below.
    ApplyZoomToPage(0);

    // Centre the point that was clicked.
    const PreviewPageSlot& page = m_pPageSlots[0];
    const SIZE& ratio = page.ratioShown;
    POINT target = {MulDiv(point.x, ratio.cx, ratio.cy) + page.rectOnScreen.left,
                    MulDiv(point.y, ratio.cx, ratio.cy) + page.rectOnScreen.top};
    RECT client;
    GetClientRect(m_hWnd, &client);
    POINT limit = ScrollLimit();
    // Half a client is taken off to centre the point, then the result is kept within the scroll
    // limits: 900 in a client 800 wide gives 500, or 300 if that is the limit.
    POINT position = {std::max<LONG>(0, std::min<LONG>(target.x - client.right / 2, limit.x)),
                      std::max<LONG>(0, std::min<LONG>(target.y - client.bottom / 2, limit.y))};
    ScrollToPosition(position);
}

// ---- commands ----

void CPreviewView::OnCmdClose()
{
    ClosePreview();
}

void CPreviewView::OnCmdNumPage()
{
    // Switches between 1 and 2. OnUpdateNumPage enables the command only in the whole-page view
    // and when there is more than one slot.
    m_nPages = 3 - m_nPages;
    m_nPagesWhenFit = m_nPages;
    CPrintServices::Current()->SetPreviewPageCount(static_cast<int>(m_nPages));
    GoToPage(m_nCurrentPage, true);
}

void CPreviewView::OnCmdNext()
{
    GoToPage(m_nCurrentPage + 1, true);
}

void CPreviewView::OnCmdPrev()
{
    // Page numbers are unsigned, so stepping back from the first page is cut off at 1 here.
    GoToPage(m_nCurrentPage > 1 ? m_nCurrentPage - 1 : 1, true);
}

// The preview goes first; the job then prints from the document's own view.
void CPreviewView::OnCmdPrint()
{
    // Fetched before ClosePreview, which deletes this view; only locals are used after it.
    CWnd* main = CAppServices::Current()->MainWindow();
    ClosePreview();
    if (main && main->m_hWnd)
        SendMessageA(main->m_hWnd, WM_COMMAND, CMD_FILE_PRINT, 0);
}

void CPreviewView::OnCmdZoomIn()
{
    if (m_nZoomState != ZOOM_IN)
        ChangeZoom(m_nZoomState + 1, 0, {0, 0});
}

void CPreviewView::OnCmdZoomOut()
{
    if (m_nZoomState != ZOOM_OUT)
        ChangeZoom(m_nZoomState - 1, 0, {0, 0});
}

void CPreviewView::OnUpdateNumPage(CCmdUI* ui)
{
    // m_nPages is 1 while zoomed, so the count to return to decides the label, which names the
    // other choice.
    UINT relevant = m_nZoomState == ZOOM_OUT ? m_nPages : m_nPagesWhenFit;
    ui->SetItemText(
        LoadResourceString(relevant == 1 ? STR_PREVIEW_TWO_PAGE : STR_PREVIEW_ONE_PAGE).c_str());
    // With two slots shown the button stays enabled even for a single page, so that the user can
    // go back to one.
    ui->SetEnabled(m_nZoomState == ZOOM_OUT && m_nMaxPages != 1 && (MaxPage() > 1 || m_nPages > 1));
}

void CPreviewView::OnUpdateNext(CCmdUI* ui)
{
    // Compares the last page shown: with pages 3 and 4 of 5 there is a next one, with 4 and 5
    // there is not.
    ui->SetEnabled(m_nCurrentPage + m_nPages - 1 < MaxPage());
}

void CPreviewView::OnUpdatePrev(CCmdUI* ui)
{
    ui->SetEnabled(m_nCurrentPage > MinPage());
}

void CPreviewView::OnUpdateZoomIn(CCmdUI* ui)
{
    ui->SetEnabled(m_nZoomState != ZOOM_IN);
}

void CPreviewView::OnUpdateZoomOut(CCmdUI* ui)
{
    ui->SetEnabled(m_nZoomState != ZOOM_OUT);
}

// ---- mouse, keyboard and window ----

// The page text belongs to this window: another window shows its own state.
void CPreviewView::ViewActivated(bool activate, CFrameView*, CFrameView*)
{
    m_bWindowActive = activate;
    // The text is empty until a page has been drawn, and then there is nothing to show or take
    // back.
    if (!m_strPageStatusShown.empty())
        activate ? SendPrompt(0, m_strPageStatusShown.c_str()) : SendPrompt(STR_IDLE_MESSAGE);
    if (!activate || !m_pPreviewBar || !m_pPreviewBar->m_hWnd)
        return;
    HWND bar = m_pPreviewBar->m_hWnd;
    HWND focus = GetFocus();
    // Focus already in the bar stays where it is; otherwise it goes to the print button.
    if (focus == bar || IsChild(bar, focus))
        return;
    if (HWND print = GetDlgItem(bar, CMD_PREVIEW_PRINT))
        SetFocus(print);
}

LRESULT CPreviewView::OnLButtonDown(WPARAM, LPARAM lParam)
{
    // The casts keep the sign, as coordinates can be negative while the mouse is outside the
    // client area.
    POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    UINT slot = 0;
    POINT onPaper;
    // Each click moves one step closer, and a click at the closest step returns to the whole page.
    if (HitTestPage(point, slot, onPaper))
        ChangeZoom((m_nZoomState + 1) % (ZOOM_IN + 1), slot, onPaper);
    return 0;
}

LRESULT CPreviewView::OnSetCursor(WPARAM, LPARAM lParam)
{
    if (LOWORD(lParam) != HTCLIENT)
        return Default();
    POINT point;
    GetCursorPos(&point);
    ScreenToClient(m_hWnd, &point);
    UINT slot;
    POINT onPaper;
    // At the closest zoom the arrow is shown, because the next click would not enlarge the page.
    if (m_nZoomState != ZOOM_IN && HitTestPage(point, slot, onPaper))
    {
        if (!m_hZoomCursor)
            m_hZoomCursor.reset(static_cast<HCURSOR>(
                LoadImageA(CAppServices::ResourceHandle(), MAKEINTRESOURCEA(CUR_MAGNIFY),
                           IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE)));
        SetCursor(m_hZoomCursor.get());
    }
    else
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    return 0;
}

LRESULT CPreviewView::OnSize(WPARAM wParam, LPARAM lParam)
{
    if (m_nZoomState == ZOOM_OUT)
    {
        // The fit depends on the client size, so all slots are placed again at the next paint.
        for (PreviewPageSlot& slot : m_pPageSlots)
            slot.ratioShown.cx = 0;
        InvalidateRect(m_hWnd, nullptr, TRUE);
        return Default();
    }
    RECT client;
    GetClientRect(m_hWnd, &client);
    m_pageDev = {client.right, client.bottom};
    // In a client 800 wide a line step is 80 pixels, while a page step is the full client.
    m_lineDev = {client.right / LINE_STEP_FRACTION, client.bottom / LINE_STEP_FRACTION};
    return CScrollView::OnSize(wParam, lParam);
}

LRESULT CPreviewView::OnVScroll(WPARAM wParam, LPARAM lParam)
{
    if (m_nZoomState != ZOOM_OUT)
        return CScrollView::OnVScroll(wParam, lParam);
    UINT minimum = MinPage();
    UINT maximum = MaxPage();
    long page = static_cast<long>(m_nCurrentPage);
    UINT span = maximum - minimum;
    // A tenth of the range, rounded up so that a short document still moves: pages 1 to 25 have a
    // span of 24 and jump by 3.
    long jump = static_cast<long>((span + PAGE_JUMP_FRACTION - 1) / PAGE_JUMP_FRACTION);
    switch (LOWORD(wParam))
    {
    case SB_LINEUP:
        --page;
        break;
    case SB_LINEDOWN:
        ++page;
        break;
    case SB_PAGEUP:
        page -= jump;
        break;
    case SB_PAGEDOWN:
        page += jump;
        break;
    // Only the released thumb changes the page; tracking messages reach the default case, so pages
    // are not drawn during a drag.
    case SB_THUMBPOSITION:
        page = HIWORD(wParam);
        break;
    case SB_TOP:
        page = minimum;
        break;
    case SB_BOTTOM:
        page = maximum;
        break;
    default:
        return 0;
    }
    GoToPage(static_cast<UINT>(ClampPage(page, minimum, maximum)), true);
    return 0;
}

LRESULT CPreviewView::OnHScroll(WPARAM wParam, LPARAM lParam)
{
    // A fitted page has no width to scroll through.
    if (m_nZoomState == ZOOM_OUT)
        return 0;
    return CScrollView::OnHScroll(wParam, lParam);
}
