// Opening a file of the largest size to idle and saving it again, against the
// platform's floor in the same run: a bare edit control given the same bytes
// and written back with one platform write.
//
// Run by hand in a prefix of the build tree, for example
//   WINEPREFIX=$PWD/build/wine/run-prefix wine build/bench/quillpad_bench.exe

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/WinApp.h"
#include "bench/BenchSupport.h"
#include "doc/DocManager.h"
#include "doc/Document.h"
#include "doc/MultiDocTemplate.h"
#include "doc/QuillpadDoc.h"
#include "res/Resource.h"
#include "text/QuillpadView.h"
#include "text/TextConstants.h"
#include "ui/ChildFrm.h"
#include "ui/MDIFrameWnd.h"
#include "ui/UiConstants.h"

namespace
{
// Odd, so that Median lands on a true middle value: of five sorted times it takes index 5 / 2 = 2,
// the third.
constexpr int ROUNDS = 5;

// Constructed before main runs; main does not name it but asks CWinApp::Current() for the
// application.
CBenchApp theBenchApp;

// Dispatches until the queue is empty, as the message loop does before its idle pass.
void PumpToIdle()
{
    MSG msg;
    // The null window takes in messages for every window of this thread. PeekMessageA returns at
    // once when nothing waits, and it hands out pending paints too, so painting is done when the
    // loop ends.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Both figures are in seconds, as NowSeconds gives them; Report turns them into milliseconds.
struct Timing
{
    double open;
    double save;
};

// GetTempPathA ends the folder with a backslash, so callers append the bare file name.
std::string FolderOfTemp()
{
    char temp[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, temp);
    return temp;
}

// The text grows by whole lines of 70 characters, line break included, and is then cut to exactly
// TEXT_LIMIT, so the last line may be partial.
void WriteSample(const std::string& path)
{
    const std::string line =
        "The quick brown fox jumps over the lazy dog; 0123456789 pack my box.\r\n";
    std::string text;
    while (text.size() < TEXT_LIMIT)
        text += line;
    text.resize(TEXT_LIMIT);
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

// Times one open and one save. Closing comes after the last clock reading and counts in neither
// figure; without a document the save figure is close to zero.
Timing QuillpadRound(CWinApp& app, const std::string& path)
{
    double start = NowSeconds();
    CDocument* document = app.OpenDocumentByPath(path.c_str());
    // Counts the first painting of the text as part of opening.
    PumpToIdle();
    double opened = NowSeconds();
    if (document)
        document->SaveCurrent();
    double saved = NowSeconds();
    if (document)
        document->CloseDocument();
    PumpToIdle();
    return {opened - start, saved - opened};
}

// The same bytes straight into an edit control of the view's style and font, and back.
Timing FloorRound(HWND parent, HFONT font, const std::string& path, const std::string& copy)
{
    double start = NowSeconds();
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    DWORD size = GetFileSize(file, nullptr);
    // The block becomes the control's own buffer further down, which takes a movable local block;
    // the extra byte holds the terminating zero.
    HLOCAL block = LocalAlloc(LMEM_MOVEABLE, size + 1);
    auto* bytes = static_cast<char*>(LocalLock(block));
    DWORD read = 0;
    ReadFile(file, bytes, size, &read, nullptr);
    bytes[read] = '\0';
    LocalUnlock(block);
    CloseHandle(file);
    RECT area;
    GetClientRect(parent, &area);
    HWND edit =
        CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", EDIT_CONTROL_STYLE & WRAPPING_STYLE_MASK, 0,
                        0, area.right, area.bottom, parent, nullptr, nullptr, nullptr);
    SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageA(edit, EM_LIMITTEXT, TEXT_LIMIT, 0);
    // Once the new block is set, the control no longer refers to the buffer it made for itself, so
    // that one is freed here. The new block then belongs to the control and goes with it.
    HLOCAL old = reinterpret_cast<HLOCAL>(SendMessageA(edit, EM_GETHANDLE, 0, 0));
    SendMessageA(edit, EM_SETHANDLE, reinterpret_cast<WPARAM>(block), 0);
    LocalFree(old);
    PumpToIdle();
    double opened = NowSeconds();

    // Borrows the control's buffer rather than copying the text out, so the figure is little more
    // than the file write.
    HLOCAL text = reinterpret_cast<HLOCAL>(SendMessageA(edit, EM_GETHANDLE, 0, 0));
    const char* chars = static_cast<const char*>(LocalLock(text));
    HANDLE out = CreateFileA(copy.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(out, chars, static_cast<DWORD>(lstrlenA(chars)), &written, nullptr);
    CloseHandle(out);
    LocalUnlock(text);
    double saved = NowSeconds();
    DestroyWindow(edit);
    PumpToIdle();
    return {opened - start, saved - opened};
}

// Sorts its own copy, so the caller's rounds keep their order. The list must not be empty; with an
// even count the upper of the two middle values is returned.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Takes seconds and prints milliseconds: medians of 0.030 and 0.020 give 30.0 ms, 20.0 ms and a
// ratio of 1.50. A floor of zero prints a ratio of 0 instead of dividing by it.
void Report(const char* what, const std::vector<double>& quillpad, const std::vector<double>& floor)
{
    double ours = Median(quillpad) * 1000.0;
    double platform = Median(floor) * 1000.0;
    std::printf("%-5s Quillpad %8.1f ms   bare edit control %8.1f ms   ratio %5.2f\n", what, ours,
                platform, platform > 0 ? ours / platform : 0.0);
}
} // namespace

int main()
{
    CWinApp& app = *CWinApp::Current();
    app.PlatformInit(GetModuleHandleA(nullptr), nullptr, "", SW_SHOWNORMAL);
    app.PrepareApplication();
    auto* frame = new CMDIFrameWnd;
    if (!frame->BuildFrame(RES_MAIN_FRAME, FRAME_DEFAULT_STYLE, nullptr, nullptr))
        return 1;
    ShowWindow(frame->m_hWnd, SW_SHOW);
    app.m_pMainWnd = frame;
    app.AddTemplate(new CMultiDocTemplate(RES_TEXT_TYPE, &CQuillpadDoc::classInfo,
                                          &CChildFrame::classInfo, &CQuillpadView::classInfo));

    const std::string path = FolderOfTemp() + "quillpad-bench.txt";
    const std::string copy = FolderOfTemp() + "quillpad-bench-copy.txt";
    WriteSample(path);

    // The view's font, so that both controls lay out the same text the same way.
    CDocument* probe = app.OpenDocumentByPath(path.c_str());
    HFONT font =
        probe ? reinterpret_cast<HFONT>(SendMessageA(probe->FirstView()->m_hWnd, WM_GETFONT, 0, 0))
              : nullptr;
    // A visible parent, so that the bare control really paints; it is resized below to suit the
    // view's client area.
    HWND floorParent = CreateWindowA("STATIC", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600,
                                     nullptr, nullptr, nullptr, nullptr);
    if (probe)
    {
        RECT area;
        GetClientRect(probe->FirstView()->m_hWnd, &area);
        SetWindowPos(floorParent, nullptr, 0, 0, area.right + 40, area.bottom + 60,
                     SWP_NOMOVE | SWP_NOZORDER);
        probe->CloseDocument();
    }

    std::vector<double> openOurs, openFloor, saveOurs, saveFloor;
    // Both contenders run within each round, so a change in the machine's load during the run
    // touches both lists.
    for (int round = 0; round < ROUNDS; ++round)
    {
        Timing ours = QuillpadRound(app, path);
        Timing floor = FloorRound(floorParent, font, path, copy);
        openOurs.push_back(ours.open);
        saveOurs.push_back(ours.save);
        openFloor.push_back(floor.open);
        saveFloor.push_back(floor.save);
    }
    std::printf("%u bytes, median of %d rounds\n", TEXT_LIMIT, ROUNDS);
    Report("open", openOurs, openFloor);
    Report("save", saveOurs, saveFloor);

    DestroyWindow(floorParent);
    // Cleared before the frame is destroyed, so the application does not keep a pointer to a
    // window that is gone.
    app.m_pMainWnd = nullptr;
    frame->DestroyWindowObject();
    DeleteFileA(path.c_str());
    DeleteFileA(copy.c_str());
    app.PlatformTerm();
    return 0;
}
