// A close request from another program (taskkill, a session script) while a
// command waits in a modal box: the box and the command stay, and the program
// still closes normally afterwards.

#include "DdeClient.h"
#include "ScratchFolder.h"

namespace e2e
{
namespace
{

// One way to bring up a modal window, with the button that answers it and what that answer leads
// to.
struct ModalCommand
{
    const char* name;
    // Starts the program and the command; returns the command's modal window.
    HWND (*start)(QuillpadDriver& app, const ScratchFolder& folder);
    int answer;
    // True when the answer completes an exit that is already under way, so the test sends no
    // further close.
    bool answerEndsTheProgram;
};

HWND openMissingFileFromTheShell(QuillpadDriver& app, const ScratchFolder& folder)
{
    app.launch({"-dde"});
    DdeClient client;
    if (!client.connect(app.waitForMainWindow(false)) ||
        !client.execute("[open(\"" + folder.file("missing.txt") + "\")]"))
        throw DriverError("the DDE open was not taken");
    // The box is found before client goes out of scope, so the conversation ends while the box is
    // up.
    return app.waitForMessageBox().hwnd;
}

HWND chooseFileOpen(QuillpadDriver& app, const ScratchFolder&)
{
    app.start();
    app.command(CMD_FILE_OPEN);
    return app.waitForFileDialog().hwnd;
}

HWND exitWithAModifiedDocument(QuillpadDriver& app, const ScratchFolder&)
{
    app.start();
    app.typeText("x");
    // Posted, because a sent message would not return until the question was answered.
    PostMessageA(app.mainWindow(), WM_CLOSE, 0, 0);
    return app.waitForMessageBox().hwnd;
}

void PrintTo(const ModalCommand& command, std::ostream* out)
{
    *out << command.name;
}

class CloseWhileModalTest : public QuillpadTest, public ::testing::WithParamInterface<ModalCommand>
{
protected:
    ScratchFolder folder;
};

TEST_P(CloseWhileModalTest, WaitsForTheCommandAndThenCloses)
{
    const ModalCommand& command = GetParam();
    const HWND modal = command.start(app, folder);

    PostMessageA(app.mainWindow(), WM_CLOSE, 0, 0);
    app.sync();
    ASSERT_TRUE(app.running());
    // Comparing the whole list catches a vanished box as well as an additional one.
    EXPECT_EQ(app.dialogs(), std::vector<HWND>{modal}) << "the box stays, and no second one";

    app.pressButton(modal, command.answer);
    if (!command.answerEndsTheProgram)
    {
        app.sync();
        ASSERT_TRUE(app.running());
        // Holds for the -dde case too, although that start begins with a hidden window.
        EXPECT_TRUE(IsWindowVisible(app.mainWindow()));
        // The close sent during the box has not ended the program, so it is asked again.
        PostMessageA(app.mainWindow(), WM_CLOSE, 0, 0);
    }
    EXPECT_EQ(0u, app.waitForExit());
}

// IDNO drops the typed text and lets the exit go on; the other two answers merely end their
// command.
INSTANTIATE_TEST_SUITE_P(
    Commands, CloseWhileModalTest,
    ::testing::Values(ModalCommand{"ShellOpenOfAMissingFile", openMissingFileFromTheShell, IDOK,
                                   false},
                      ModalCommand{"OpenDialog", chooseFileOpen, IDCANCEL, false},
                      ModalCommand{"SaveQuestionOnExit", exitWithAModifiedDocument, IDNO, true}),
    [](const ::testing::TestParamInfo<ModalCommand>& info) { return info.param.name; });

} // namespace
} // namespace e2e
