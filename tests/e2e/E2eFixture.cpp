#include "E2eFixture.h"

namespace e2e
{

void QuillpadTest::SetUp()
{
    deleteRegistryTree(kQuillpadKey);
}

void QuillpadTest::closeAllDocuments()
{
    for (size_t open = app.documentWindows().size(); open > 0; --open)
    {
        app.command(CMD_FILE_CLOSE);
        app.sync();
        ASSERT_LT(app.documentWindows().size(), open)
            << "File > Close left the document window open";
    }
}

bool QuillpadTest::showedTheMainWindowBeforeExit()
{
    struct Search
    {
        DWORD pid;
        bool shown;
    } search{app.processId(), false};
    const DWORD started = GetTickCount();
    while (app.running() && !search.shown && GetTickCount() - started < kDefaultTimeout)
    {
        EnumWindows(
            [](HWND window, LPARAM param) -> BOOL
            {
                auto* s = reinterpret_cast<Search*>(param);
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                if (owner == s->pid && className(window) == kMainFrameClass &&
                    IsWindowVisible(window))
                    s->shown = true;
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        Sleep(1);
    }
    return search.shown;
}

} // namespace e2e
