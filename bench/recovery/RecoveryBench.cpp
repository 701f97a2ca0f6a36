// Writing a document of the largest size aside at idle, beside saving the same
// text (temporary file, write, replace); and the cost that typing and an idle
// pass with nothing due carry because of it.
//
// Run by hand in a prefix of the build tree, for example
//   WINEPREFIX=$PWD/build/wine/run-prefix wine build/bench/recovery/recovery_bench.exe

#include <windows.h>

#include <cstdio>
#include <string>

#include "app/WinApp.h"
#include "bench/BenchApplication.h"
#include "bench/BenchSupport.h"
#include "bench/floor/FloorFiles.h"
#include "doc/DocManager.h"
#include "doc/Document.h"
#include "doc/MultiDocTemplate.h"
#include "text/QuillpadDoc.h"
#include "doc/RecoveryStore.h"
#include "res/Resource.h"
#include "text/QuillpadView.h"
#include "text/TextConstants.h"
#include "ui/ChildFrm.h"
#include "ui/MDIFrameWnd.h"
#include "base/UiConstants.h"

namespace
{
constexpr int ROUNDS = 9;
constexpr int CHEAP_CALLS = 1000000;

CBenchApp theBenchApp;

// Lines of text up to the largest size a document may have.
std::string SampleText()
{
    const std::string line = "Typed and not yet saved: 0123456789 the quick brown fox.\r\n";
    std::string text;
    while (text.size() < TEXT_LIMIT)
        text += line;
    text.resize(TEXT_LIMIT);
    return text;
}

template <typename Step> double NanosecondsPerCall(Step step)
{
    double start = NowSeconds();
    for (int i = 0; i < CHEAP_CALLS; ++i)
        step();
    return (NowSeconds() - start) * 1e9 / CHEAP_CALLS;
}
} // namespace

int main()
{
    CWinApp& app = *CWinApp::Current();
    CMDIFrameWnd* frame = StartWithTextFrame(app);
    if (!frame)
        return 1;

    const std::string path = TempPath("quillpad-recovery-bench.txt");
    const std::string folder = TempPath("quillpad-recovery-bench");
    if (!WriteBytes(path, SampleText()))
        return 1;
    CDocument* document = app.OpenDocumentByPath(path.c_str());
    if (!document)
        return 1;
    CRecoveryStore store(folder);

    Samples aside, save;
    for (int round = 0; round < ROUNDS; ++round)
    {
        document->SetModified(true);
        double start = NowSeconds();
        bool kept = store.WriteAside(document);
        double written = NowSeconds();
        bool saved = document->SaveCurrent();
        double done = NowSeconds();
        if (!kept || !saved)
            std::printf("round %d: kept %d, saved %d\n", round, kept, saved);
        aside.Add((written - start) * 1e3);
        save.Add((done - written) * 1e3);
    }
    std::printf("%u bytes, %d rounds: median (minimum)\n", TEXT_LIMIT, ROUNDS);
    std::printf("write aside  %s\n", Figure(aside, "ms").c_str());
    std::printf("save         %s\n", Figure(save, "ms").c_str());

    // What a keystroke adds: the change count that the modified flag bumps.
    double perChange = NanosecondsPerCall([&] { document->SetModified(true); });
    // An idle pass that finds nothing new: the first call takes the changes above.
    document->SetModified(false);
    store.OnIdle(*app.m_pDocumentManager);
    store.WriteAside(document);
    double idleNothingDue = NanosecondsPerCall([&] { store.OnIdle(*app.m_pDocumentManager); });
    // An idle pass right after a change, before the pause has passed.
    double idleAfterChange = NanosecondsPerCall(
        [&]
        {
            document->SetModified(true);
            store.OnIdle(*app.m_pDocumentManager);
        });
    std::printf("per change   %6.1f ns (setting the modified flag)\n", perChange);
    std::printf("idle pass    %6.1f ns with nothing new, %6.1f ns after a change\n", idleNothingDue,
                idleAfterChange);

    store.RemoveOwnFiles();
    RemoveDirectoryA(folder.c_str());
    document->SetModified(false);
    document->CloseDocument();
    app.m_pMainWnd = nullptr;
    frame->DestroyWindowObject();
    DeleteFileA(path.c_str());
    app.PlatformTerm();
    return 0;
}
