// Full paths of every length in the Open and Save As dialogs, typed into the
// name box or picked from the list: a path too long for the platform is
// refused inside the dialog with the invalid-path message, which stays open;
// it never reaches the platform's own handling, which crashes on it.

#include "TextFilesFixture.h"

#include "tests/support/UnixShell.h"

#include <tuple>

namespace e2e
{
namespace
{

constexpr size_t kFolderLength = 200;
constexpr size_t kLongestPath = 259;
constexpr const char* kInvalidPath = " contains an invalid path.";

enum class Dialog
{
    Open,
    SaveAs
};

enum class Choice
{
    Typed,          // characters typed into the name box, then Enter
    PickedThenOk,   // a click on the file in the list, then the OK button
    PickedThenEnter // a click on the file in the list, then Enter there
};

using LengthCase = std::tuple<Dialog, Choice, size_t>;

class LongPathDialogTest : public TextFilesTest, public ::testing::WithParamInterface<LengthCase>
{
protected:
    void SetUp() override
    {
        TextFilesTest::SetUp();
        if (UnixShell::UnixPathOf(scratch.Folder()).empty())
            GTEST_SKIP() << "files with long paths are made on the Unix side of Wine";
        folder = scratch.Path(std::string(kFolderLength - scratch.Folder().size() - 1, 'd'));
        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
        const size_t length = std::get<size_t>(GetParam());
        name = std::string(length - kFolderLength - 1 - 4, 'n') + ".txt";
        if (std::get<Choice>(GetParam()) != Choice::Typed || length <= kLongestPath)
            UnixShell::Output("touch '" + UnixShell::UnixPathOf(folder) + "/" + name + "'");
    }
    void TearDown() override
    {
        UnixShell::Output("rm -rf '" + UnixShell::UnixPathOf(folder) + "'");
        TextFilesTest::TearDown();
    }

    // The dialog of the case, open on the folder.
    HWND openDialog()
    {
        const std::string document = folder + "\\doc.txt";
        EXPECT_TRUE(WriteFileBytes(document, "old"));
        app.start({document}, folder);
        app.typeText("typed ");
        app.sync();
        app.command(std::get<Dialog>(GetParam()) == Dialog::Open ? CMD_FILE_OPEN
                                                                 : CMD_FILE_SAVE_AS);
        const HWND dialog = app.waitForFileDialog().hwnd;
        app.openFolderInFileDialog(dialog, folder, "doc.txt");
        return dialog;
    }

    void choose(HWND dialog)
    {
        switch (std::get<Choice>(GetParam()))
        {
        case Choice::Typed:
            SendMessageA(GetDlgItem(dialog, kFileNameId), WM_SETTEXT, 0,
                         reinterpret_cast<LPARAM>(""));
            app.typeText(name);
            app.pressKey(VK_RETURN);
            break;
        case Choice::PickedThenOk:
            app.pickInFileDialog(dialog, name);
            app.clickButton(dialog, IDOK);
            break;
        case Choice::PickedThenEnter:
            app.pickInFileDialog(dialog, name);
            app.openPickedInFileDialog();
            break;
        }
    }

    std::string folder;
    std::string name;
};

TEST_P(LongPathDialogTest, APathTooLongIsRefusedAndTheDialogStaysOpen)
{
    const HWND dialog = openDialog();
    choose(dialog);

    const DialogInfo box = waitForMessage();
    EXPECT_EQ(box.text.size() > strlen(kInvalidPath)
                  ? box.text.substr(box.text.size() - strlen(kInvalidPath))
                  : box.text,
              kInvalidPath)
        << box.text;
    app.pressButton(box.hwnd, IDOK);
    app.sync();
    EXPECT_TRUE(IsWindow(dialog)) << "the dialog stays open for another name";
    app.cancelFileDialog(dialog);
    app.sync();

    EXPECT_TRUE(app.running());
    EXPECT_EQ(documentCaptions(), std::vector<std::string>{"doc.txt"});
    EXPECT_EQ(ReadFileBytes(folder + "\\doc.txt"), "old");
    EXPECT_TRUE(closeAskedToSave());
}

using FittingPathDialogTest = LongPathDialogTest;

TEST_P(FittingPathDialogTest, APathThatFitsIsOpenedOrSaved)
{
    const HWND dialog = openDialog();
    choose(dialog);

    if (std::get<Dialog>(GetParam()) == Dialog::SaveAs)
    {
        const DialogInfo replace = waitForMessage(); // the dialog asks before replacing a file
        app.pressButton(replace.hwnd, IDYES);
    }
    app.waitForWindowGone(dialog);
    app.sync();

    EXPECT_TRUE(app.dialogs().empty());
    if (std::get<Dialog>(GetParam()) == Dialog::Open)
        EXPECT_EQ(windowText(app.activeDocumentWindow()), name);
    else
        EXPECT_EQ(ReadFileBytes(folder + "\\" + name), "typed old");
}

std::string CaseName(const ::testing::TestParamInfo<LengthCase>& info)
{
    const char* choices[] = {"Typed", "PickedThenOk", "PickedThenEnter"};
    return std::string(std::get<Dialog>(info.param) == Dialog::Open ? "Open" : "SaveAs") +
           choices[static_cast<int>(std::get<Choice>(info.param))] +
           std::to_string(std::get<size_t>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Typed, LongPathDialogTest,
                         ::testing::Combine(::testing::Values(Dialog::Open, Dialog::SaveAs),
                                            ::testing::Values(Choice::Typed),
                                            ::testing::Values(260, 263, 264, 300, 1000)),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(Longest, FittingPathDialogTest,
                         ::testing::Combine(::testing::Values(Dialog::Open, Dialog::SaveAs),
                                            ::testing::Values(Choice::Typed, Choice::PickedThenOk),
                                            ::testing::Values(kLongestPath)),
                         CaseName);
// A file name has at most 255 characters, so a listed file is at most 456 from here.
INSTANTIATE_TEST_SUITE_P(Picked, LongPathDialogTest,
                         ::testing::Combine(::testing::Values(Dialog::Open, Dialog::SaveAs),
                                            ::testing::Values(Choice::PickedThenOk),
                                            ::testing::Values(260, 263, 264, 300)),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(PickedByEnter, LongPathDialogTest,
                         ::testing::Combine(::testing::Values(Dialog::Open, Dialog::SaveAs),
                                            ::testing::Values(Choice::PickedThenEnter),
                                            ::testing::Values(264)),
                         CaseName);

} // namespace
} // namespace e2e
