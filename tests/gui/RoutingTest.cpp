/*
 * Checks which object answers a command and how a menu popup is updated just before it opens. The
 * routing tests send a HandlerProbe through the main frame and compare the target it brings back
 * with the view, document, child frame, application or main frame. The popup tests send
 * WM_INITMENUPOPUP themselves, so no menu is ever shown, and then read the gray state of the
 * items. CPopupFrame counts update calls by command ID, which shows whether an item was skipped or
 * visited twice.
 */
#include <gtest/gtest.h>

#include <map>

#include "tests/gui/GuiSupport.h"
#include "tests/gui/MdiFixture.h"
#include "base/CmdUI.h"

namespace
{
constexpr UINT ID_FIRST = 0x7100;
constexpr UINT ID_PLACEHOLDER = 0x7101;
constexpr UINT ID_LAST = 0x7102;
constexpr UINT ID_UNHANDLED = 0x7103;
constexpr UINT ID_NESTED = 0x7104;
// Counts the placeholder itself, so the handler adds two items to the one already there.
constexpr int INSERTED_ENTRIES = 3;

// A frame whose update handler replaces a placeholder by several items, the
// way the recent file list fills the File menu.
class CPopupFrame : public CFrameWnd
{
    DECLARE_DISPATCH_TABLE()

public:
    std::map<UINT, int> m_updates;

    void OnUpdateCount(CCmdUI* ui)
    {
        ++m_updates[ui->m_nCommandID];
        ui->SetEnabled(true);
    }
    void OnUpdateInsert(CCmdUI* ui)
    {
        ++m_updates[ui->m_nCommandID];
        ui->SetEnabled(true);
        HMENU menu = ui->m_pItemMenu;
        // With the placeholder at 2 of 7 items, the new ones go to 3 and 4. The index then moves
        // to 4 and the count becomes 9, so the walk resumes at the item after the inserted ones
        // and still reaches the end of the longer menu.
        for (int i = 1; i < INSERTED_ENTRIES; ++i)
            InsertMenuA(menu, ui->m_nItemIndex + i, MF_BYPOSITION | MF_STRING, ID_PLACEHOLDER,
                        "entry");
        ui->m_nItemIndex += INSERTED_ENTRIES - 1;
        ui->m_nItemCount = static_cast<UINT>(GetMenuItemCount(menu));
    }
    void OnCmdAny() {}
    void Open(HMENU popup)
    {
        SendMessageA(m_hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
    }
};

DEFINE_DISPATCH_TABLE(CPopupFrame, CFrameWnd, OnUpdate<&CPopupFrame::OnUpdateCount>(ID_FIRST),
                      OnUpdate<&CPopupFrame::OnUpdateInsert>(ID_PLACEHOLDER),
                      OnUpdate<&CPopupFrame::OnUpdateCount>(ID_LAST),
                      OnUpdate<&CPopupFrame::OnUpdateCount>(ID_NESTED))

bool Grayed(HMENU menu, int position)
{
    // GetMenuState returns -1 for a position that does not exist, which has every bit set and so
    // reads as grayed.
    return (GetMenuState(menu, position, MF_BYPOSITION) & MF_GRAYED) != 0;
}

class RoutingTest : public MdiFixture
{
protected:
    CCmdTarget* Handler(UINT id, int code = CODE_COMMAND)
    {
        HandlerProbe probe;
        return main->RouteCommand(id, code, nullptr, &probe) ? probe.target : nullptr;
    }
};
} // namespace

TEST_F(RoutingTest, CommandsTravelFromTheViewToTheApplication)
{
    CDocument* document = NewDocument();
    ASSERT_NE(nullptr, document);
    CView* view = document->FirstView();
    CFrameWnd* child = main->ActiveChild();
    ASSERT_NE(nullptr, child);
    EXPECT_EQ(view, Handler(CMD_EDIT_PASTE));
    EXPECT_EQ(document, Handler(CMD_FILE_SAVE));
    EXPECT_EQ(child, Handler(IND_CAPS, CODE_UPDATE_UI))
        << "the document window's frame rows answer first";
    EXPECT_EQ(&app, Handler(CMD_APP_EXIT));
    EXPECT_EQ(main, Handler(CMD_WINDOW_CASCADE));
    EXPECT_EQ(nullptr, Handler(CMD_FILE_PAGE_SETUP));
}

TEST_F(RoutingTest, BarToggleIsDeclinedByTheDocumentWindow)
{
    ASSERT_NE(nullptr, NewDocument());
    CCmdUI ui;
    ui.m_nCommandID = CMD_VIEW_TOOLBAR;
    EXPECT_FALSE(ui.UpdateThrough(main, false)) << "no frame of this test has a toolbar";
    EXPECT_FALSE(SendMessageA(main->m_hWnd, WM_COMMAND, CMD_VIEW_TOOLBAR, 0));
}

TEST_F(RoutingTest, WithoutDocumentsDocumentCommandsAreDisabled)
{
    EXPECT_EQ(nullptr, Handler(CMD_FILE_SAVE));
    EXPECT_EQ(nullptr, Handler(CMD_EDIT_CUT));
    // Finding a handler is not the same as being enabled: the main frame answers New Window here,
    // yet the item is grayed below.
    EXPECT_EQ(main, Handler(CMD_WINDOW_NEW));
    HMENU popup = CreatePopupMenu();
    AppendMenuA(popup, MF_STRING, CMD_WINDOW_NEW, "New Window");
    AppendMenuA(popup, MF_STRING, CMD_FILE_SAVE, "Save");
    SendMessageA(main->m_hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
    EXPECT_TRUE(Grayed(popup, 0)) << "New Window needs an active document window";
    EXPECT_TRUE(Grayed(popup, 1));
    DestroyMenu(popup);
}

TEST_F(RoutingTest, PopupUpdateWalksEveryItemOnceAndDisablesUnhandledOnes)
{
    auto* frame = new CPopupFrame;
    ASSERT_TRUE(frame->BuildFrame(RES_MAIN_FRAME, FRAME_DEFAULT_STYLE, nullptr, nullptr));
    HMENU popup = CreatePopupMenu();
    HMENU nested = CreatePopupMenu();
    AppendMenuA(nested, MF_STRING, ID_NESTED, "nested");
    AppendMenuA(popup, MF_STRING, ID_FIRST, "first");
    AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
    // Starts grayed, so finding it enabled later proves that its handler ran.
    AppendMenuA(popup, MF_STRING | MF_GRAYED, ID_PLACEHOLDER, "placeholder");
    AppendMenuA(popup, MF_STRING, ID_LAST, "last");
    AppendMenuA(popup, MF_STRING, ID_UNHANDLED, "unhandled");
    AppendMenuA(popup, MF_STRING, SC_CLOSE, "system");
    // Appending hands the submenu to popup, whose DestroyMenu also destroys it.
    AppendMenuA(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(nested), "submenu");

    frame->Open(popup);

    EXPECT_EQ(1, frame->m_updates[ID_FIRST]);
    EXPECT_EQ(1, frame->m_updates[ID_PLACEHOLDER]) << "inserted entries are not updated again";
    EXPECT_EQ(1, frame->m_updates[ID_LAST]);
    EXPECT_EQ(1, frame->m_updates[ID_NESTED]) << "a submenu is updated through its first item";
    // Seven items plus two inserted. Those behind the placeholder move by two: "last" from 3 to 5,
    // "unhandled" from 4 to 6, the system item to 7 and the submenu to 8.
    ASSERT_EQ(9, GetMenuItemCount(popup));
    EXPECT_FALSE(Grayed(popup, 2));
    EXPECT_FALSE(Grayed(popup, 5));
    EXPECT_TRUE(Grayed(popup, 6)) << "no handler: disabled";
    EXPECT_FALSE(Grayed(popup, 7)) << "system commands are never disabled";
    EXPECT_FALSE(Grayed(popup, 8)) << "submenu items are left alone";
    frame->DestroyWindowObject();
    DestroyMenu(popup);
}
