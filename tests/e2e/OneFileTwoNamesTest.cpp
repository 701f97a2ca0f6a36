// One file reached by a second name (another drive letter for its folder, a
// symbolic link) is one document: opening it again activates that document,
// by the Open dialog and by the shell's DDE alike.

#include "DdeClient.h"
#include "TextFilesFixture.h"

#include "tests/support/MappedDrive.h"
#include "tests/support/UnixShell.h"

#include <algorithm>
#include <memory>
#include <tuple>

namespace e2e
{
namespace
{

enum class Route
{
    OpenDialog,
    Dde
};

enum class SecondName
{
    DriveLetter,
    SymbolicLink
};

class OneFileTwoNamesTest : public TextFilesTest,
                            public ::testing::WithParamInterface<std::tuple<Route, SecondName>>
{
protected:
    void SetUp() override
    {
        TextFilesTest::SetUp();
        if (UnixShell::UnixPathOf(scratch.Folder()).empty())
            GTEST_SKIP() << "drive letters and links are made on the Unix side of Wine";
    }

    // The other name of path: through a drive letter for its folder, or a link beside it.
    std::string secondNameOf(const std::string& path)
    {
        const std::string unixFolder = UnixShell::UnixPathOf(scratch.Folder());
        // The bare file name: "C:\dir\notes.txt" gives "notes.txt".
        const std::string name = path.substr(path.find_last_of('\\') + 1);
        if (std::get<SecondName>(GetParam()) == SecondName::SymbolicLink)
        {
            // The link's target is relative, so it resolves in the link's own folder, where the
            // file must lie.
            UnixShell::Output("ln -s '" + name + "' '" + unixFolder + "/link.txt'");
            return scratch.Path("link.txt");
        }
        // Kept in the fixture, not in a local, because the letter has to stay mapped while the
        // program opens and saves through it.
        drive = std::make_unique<MappedDrive>(unixFolder, UnixShell::ScratchBase("drive"));
        if (!drive->Available())
            return {};
        return drive->Root() + name;
    }

    // Both routes end with a sync, so the caller can check windows at once. A failed ASSERT here
    // leaves only this helper, and the test body goes on to its own checks.
    void openAgain(const std::string& path)
    {
        if (std::get<Route>(GetParam()) == Route::OpenDialog)
        {
            openThroughDialog(path);
            app.sync();
            return;
        }
        DdeClient client;
        ASSERT_TRUE(client.connect(app.mainWindow()));
        EXPECT_TRUE(client.execute("[open(\"" + path + "\")]"));
        app.sync();
    }

    // Stays null in the symbolic link cases.
    std::unique_ptr<MappedDrive> drive;
};

// A new document is put in front first: were notes.txt still active, the final check of the active
// window would pass even if opening the second name did nothing.
TEST_P(OneFileTwoNamesTest, OpeningTheSecondNameActivatesTheOpenDocument)
{
    const std::string path = scratch.Create("notes.txt", "old");
    const std::string second = secondNameOf(path);
    ASSERT_FALSE(second.empty()) << "no free drive letter";
    app.start({path});
    app.command(CMD_FILE_NEW);
    app.sync();
    ASSERT_EQ(windowText(app.activeDocumentWindow()), "Text1");

    openAgain(second);

    EXPECT_TRUE(app.dialogs().empty());
    std::vector<std::string> captions = documentCaptions();
    // Sorted so that window order does not matter; capital T comes before small n, hence Text1
    // first.
    std::sort(captions.begin(), captions.end());
    EXPECT_EQ(captions, (std::vector<std::string>{"Text1", "notes.txt"}));
    EXPECT_EQ(windowText(app.activeDocumentWindow()), "notes.txt");
    // Typed at the start of the activated document, so "new old" read through the first name
    // proves that the original document got the text and saved it to the same file.
    app.typeText("new ");
    app.command(CMD_FILE_SAVE);
    app.sync();
    EXPECT_TRUE(app.dialogs().empty()) << "saving the one document asks nothing";
    EXPECT_EQ(ReadFileBytes(path), "new old");
}

// Two routes by two kinds of name make four cases, each with its own name, such as
// DriveLetterByDde.
INSTANTIATE_TEST_SUITE_P(
    Names, OneFileTwoNamesTest,
    ::testing::Combine(::testing::Values(Route::OpenDialog, Route::Dde),
                       ::testing::Values(SecondName::DriveLetter, SecondName::SymbolicLink)),
    [](const ::testing::TestParamInfo<std::tuple<Route, SecondName>>& info)
    {
        return std::string(std::get<SecondName>(info.param) == SecondName::DriveLetter
                               ? "DriveLetter"
                               : "SymbolicLink") +
               (std::get<Route>(info.param) == Route::OpenDialog ? "ByOpenDialog" : "ByDde");
    });

} // namespace
} // namespace e2e
