/*
 * Gives the end-to-end cases a fresh start and a few ways to look at the program from outside.
 * SetUp wipes the settings key and the files of two folders before a case starts the program, and
 * both folder paths come from one root, so they move together. The remaining helpers ask the
 * driver for window handles or the process id and read captions, child windows and visibility from
 * those.
 */
#include "E2eFixture.h"

#include <shlobj.h>

#include <algorithm>

namespace e2e
{

std::string recoveryFolder()
{
    char base[MAX_PATH] = "";
    SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, base);
    return std::string(base) + "\\Quillpad\\Recovery";
}

std::string saveRecordFolder()
{
    const std::string recovery = recoveryFolder();
    // Swaps the last path part: ...\Quillpad\Recovery becomes ...\Quillpad\Saving.
    return recovery.substr(0, recovery.rfind('\\')) + "\\Saving";
}

std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    // The listing also returns the entries . and .., which the directory test drops.
    do
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(found.cFileName);
    while (FindNextFileA(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> recoveryFiles()
{
    return filesIn(recoveryFolder());
}

void QuillpadTest::SetUp()
{
    deleteRegistryTree(kQuillpadKey);
    for (const std::string& folder : {recoveryFolder(), saveRecordFolder()})
        for (const std::string& name : filesIn(folder))
            DeleteFileA((folder + "\\" + name).c_str());
}

HWND QuillpadTest::viewOf(HWND documentWindow)
{
    return GetDlgItem(documentWindow, WID_CLIENT_PANE);
}

HWND QuillpadTest::activeView()
{
    return viewOf(app.activeDocumentWindow());
}

std::vector<std::string> QuillpadTest::documentCaptions()
{
    std::vector<std::string> captions;
    for (HWND window : app.documentWindows())
        captions.push_back(windowText(window));
    return captions;
}

void QuillpadTest::closeAllDocuments()
{
    // Each round must lower the count: with two windows open, fewer than 2 must remain after the
    // first close. A window kept open, by a save question for instance, fails the assertion.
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
    // The callback captures nothing, so the process id and the result travel through LPARAM.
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
