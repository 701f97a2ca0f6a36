// What goes to the debugger output, read by a small debugger of our own: a
// diagnostic line of the shipped program, and the debug build's assertion box
// and report of objects alive at exit (in a small program built with them).

#include "DdeClient.h"
#include "DebugOutput.h"
#include "E2eFixture.h"

namespace e2e
{
namespace
{

std::string probeCommand(const std::string& argument)
{
    return "\"" + toWindowsPath(DIAGNOSTICS_PROBE_PATH) + "\" " + argument;
}

// The probe's message box, once it shows.
HWND waitForBoxOf(DWORD processId)
{
    HWND found = nullptr;
    const DWORD started = GetTickCount();
    while (!found && GetTickCount() - started < kDefaultTimeout)
    {
        for (HWND window = GetTopWindow(nullptr); window && !found;
             window = GetWindow(window, GW_HWNDNEXT))
        {
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == processId && IsWindowVisible(window) && className(window) == "#32770")
                found = window;
        }
        if (!found)
            Sleep(10);
    }
    return found;
}

TEST_F(QuillpadTest, AFailedDdeCommandIsReportedToTheDebugger)
{
    app.start();
    DebugOutputReader reader(app.processId());
    DdeClient client;
    ASSERT_TRUE(client.connect(app.mainWindow()));
    client.execute("[bogus()]");
    EXPECT_TRUE(
        reader.waitForLine("Error: failed to execute DDE command '[bogus()]'.", kDefaultTimeout))
        << reader.joinedLines();
}

// In a debug build (QUILLPAD_DEBUG) the report says that nothing is left; in
// the shipped one it is compiled away.
TEST_F(QuillpadTest, ANormalRunLeavesNoObjectOfItsOwnAlive)
{
    app.start();
    DebugOutputReader reader(app.processId());
    app.command(CMD_WINDOW_NEW);
    app.typeText("kept until Exit asks");
    app.command(CMD_FILE_NEW);
    app.command(CMD_APP_EXIT);
    const DialogInfo question = app.waitForMessageBox();
    EXPECT_EQ(question.text, "Save changes to Text1?");
    app.pressButton(question.hwnd, IDNO);
    EXPECT_EQ(reader.waitForExit(kDefaultTimeout), 0u);
    const std::string lines = reader.joinedLines();
#ifdef QUILLPAD_DIAGNOSTICS
    EXPECT_NE(lines.find("No objects of the program's own classes are alive at exit."),
              std::string::npos)
        << lines;
#else
    EXPECT_EQ(lines.find("alive at exit"), std::string::npos) << lines;
#endif
}

TEST(DiagnosticsTest, AFailedAssertionShowsWhereAndIgnoreGoesOnToAnEmptyReport)
{
    DebugOutputReader reader(probeCommand("assert"));
    HWND box = waitForBoxOf(reader.processId());
    ASSERT_NE(box, nullptr) << "no assertion box";
    const std::string text = windowText(GetDlgItem(box, 0xFFFF));
    EXPECT_NE(text.find("owned == nullptr"), std::string::npos) << text;
    EXPECT_NE(text.find("DiagnosticsProbe.cpp"), std::string::npos) << text;
    EXPECT_EQ(windowText(box), "Assertion failed");
    EXPECT_NE(GetDlgItem(box, IDABORT), nullptr);
    EXPECT_NE(GetDlgItem(box, IDRETRY), nullptr);
    PostMessageA(box, WM_COMMAND, IDIGNORE, 0);

    EXPECT_EQ(reader.waitForExit(kDefaultTimeout), 0u);
    const std::string lines = reader.joinedLines();
    EXPECT_NE(lines.find("Assertion failed: owned == nullptr, file "), std::string::npos) << lines;
    EXPECT_NE(lines.find("No objects of the program's own classes are alive at exit."),
              std::string::npos)
        << lines;
}

TEST(DiagnosticsTest, AnObjectLeftAliveIsReportedByClassAndCount)
{
    DebugOutputReader reader(probeCommand("leak"));
    EXPECT_EQ(reader.waitForExit(kDefaultTimeout), 0u);
    const std::string lines = reader.joinedLines();
    EXPECT_NE(lines.find("Warning: 1 objects of the program's own classes are alive at exit:"),
              std::string::npos)
        << lines;
    EXPECT_NE(lines.find("  CProbeObject: 1, created at module offset 0x"), std::string::npos)
        << lines;
    EXPECT_NE(lines.find("a CProbeObject at "), std::string::npos) << "its dump\n" << lines;
}

} // namespace
} // namespace e2e
