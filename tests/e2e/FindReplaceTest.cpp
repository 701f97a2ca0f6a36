// The find dialog worked with keys: the main window's keys still act while the
// dialog has the focus, and the dialog's own keys work. The keys go straight to
// the find box, so that another program taking the focus meanwhile changes nothing.

#include "E2eFixture.h"
#include "ScratchFolder.h"

#include <dlgs.h>

namespace e2e
{
namespace
{

class FindReplaceTest : public QuillpadTest
{
protected:
    HWND activeView() { return GetDlgItem(app.activeDocumentWindow(), WID_CLIENT_PANE); }
    // EM_GETSEL packs both ends into its answer, which crosses processes.
    std::pair<UINT, UINT> selection()
    {
        DWORD packed = static_cast<DWORD>(SendMessageA(activeView(), EM_GETSEL, 0, 0));
        return {LOWORD(packed), HIWORD(packed)};
    }
    void pressKeyIn(HWND window, UINT vk)
    {
        const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC)) << 16;
        PostMessageA(window, WM_KEYDOWN, vk, 1 | scan);
        PostMessageA(window, WM_KEYUP, vk, 1 | scan | (3u << 30));
        app.sync();
    }
    HWND openFindDialog(const char* findText)
    {
        app.command(CMD_EDIT_FIND);
        HWND dialog = app.waitForDialog();
        SendMessageA(GetDlgItem(dialog, edt1), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(findText));
        return dialog;
    }
};

TEST_F(FindReplaceTest, MainWindowKeysAndDialogKeysWorkInTheFindBox)
{
    app.start();
    app.typeText("b a b a b");
    app.sync();
    SendMessageA(activeView(), EM_SETSEL, 0, 0);
    HWND dialog = openFindDialog("b");
    HWND findBox = GetDlgItem(dialog, edt1);

    pressKeyIn(findBox, VK_RETURN);
    EXPECT_EQ(selection(), std::make_pair(0u, 1u)) << "Enter is the dialog's Find Next";
    pressKeyIn(findBox, VK_F3);
    EXPECT_EQ(selection(), std::make_pair(4u, 5u)) << "F3 is the main window's Find Next";
    EXPECT_TRUE(IsWindowVisible(dialog));
    pressKeyIn(findBox, VK_ESCAPE);
    app.waitForWindowGone(dialog);
    EXPECT_EQ(selection(), std::make_pair(4u, 5u));
}

TEST_F(FindReplaceTest, TheDialogServesItsViewUntilThatViewCloses)
{
    ScratchFolder folder;
    app.start({folder.create("served.txt", "x b x b")}, folder.path());
    const HWND servedWindow = app.activeDocumentWindow();
    const HWND served = activeView();
    app.command(CMD_FILE_NEW);
    app.sync();
    const HWND other = app.activeDocumentWindow();
    SendMessageA(app.mdiClient(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(servedWindow), 0);
    SendMessageA(served, EM_SETSEL, 0, 0);
    const HWND dialog = openFindDialog("b");

    SendMessageA(app.mdiClient(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(other), 0);
    app.command(CMD_FILE_CLOSE);
    app.sync();
    ASSERT_EQ(app.documentWindows(), std::vector<HWND>{servedWindow});

    app.clickButton(dialog, IDOK); // Find Next
    app.sync();
    EXPECT_EQ(selection(), std::make_pair(2u, 3u));
    app.command(CMD_EDIT_FIND);
    app.sync();
    EXPECT_EQ(app.dialogs(), std::vector<HWND>{dialog}) << "the open dialog, no second one";

    app.command(CMD_FILE_CLOSE);
    app.waitForWindowGone(dialog);
}

} // namespace
} // namespace e2e
