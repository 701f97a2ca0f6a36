// The real program is killed at stages of its Save, each stage seen in what
// the save has put on the disk (its copy of the new text, beside the file or
// with the save records), then started again: whenever it died, the file is
// then exactly the old text or the new (an in-place rewrite cut short is
// completed from its copy by that start, which says so), it keeps its mode, no
// temporary file of Quillpad's is left beside it, and a foreign QPD1234.TMP
// there is never touched. In every round some kills are shown, by what they
// left, to have come inside the save. For more kills, run the cases again:
//   for i in $(seq 6); do ./test -R KillDuringSave -V; done | grep 'kills:'

#include "TextFilesFixture.h"

#include "tests/support/SmallVolume.h"
#include "tests/support/UnixShell.h"

#include <iostream>
#include <memory>
#include <tuple>

namespace e2e
{
namespace
{

constexpr int kRounds = 3;
constexpr int kKillsPerRound = 6;
constexpr DWORD kStageTimeout = 10000;
constexpr DWORD kPollMs = 10;
constexpr const char* kTargetName = "big.txt";

DWORD sizeOf(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    return GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ? data.nFileSizeLow : 0;
}
constexpr const char* kCompleted = "; the save has now been completed.";

enum class Where
{
    Folder,      // a 1 MB text where there is room for its copy beside it
    SmallVolume, // a volume with no room beside the file for a copy
    KeptMode     // a file of mode 0755, which a new file could not get
};

struct Outcome
{
    int old = 0, saved = 0, completed = 0, inside = 0;
};

class KillDuringSaveTest : public TextFilesTest,
                           public ::testing::WithParamInterface<std::tuple<Where, int>>
{
protected:
    void SetUp() override
    {
        TextFilesTest::SetUp();
        const Where where = std::get<Where>(GetParam());
        if (where == Where::SmallVolume)
        {
            volume = std::make_unique<SmallVolume>(kSmallVolumeKilobytes);
            if (!volume->Available())
                GTEST_SKIP() << "no small volume: mounting a tmpfs needs root";
            folder = volume->Root().substr(0, 2);
            oldText = PatternText(kSmallText);
        }
        else
        {
            folder = scratch.Folder();
            oldText = PatternText(kLargeText);
        }
        if (where == Where::KeptMode && UnixShell::UnixPathOf(folder).empty())
            GTEST_SKIP() << "modes are read on the Unix side of Wine";
        path = folder + "\\" + kTargetName;
        foreign = folder + "\\QPD1234.TMP";
        newText = "x" + oldText;
        ASSERT_TRUE(WriteFileBytes(foreign, "not Quillpad's"));
        ASSERT_TRUE(WriteFileBytes(path, oldText));
        if (where == Where::KeptMode)
            UnixShell::Output("chmod 755 '" + UnixShell::UnixPathOf(path) + "'");
    }
    void TearDown() override
    {
        app.kill();
        DeleteFileA(path.c_str());
        DeleteFileA(foreign.c_str());
        TextFilesTest::TearDown();
    }

    // Opens the old text, types one character and asks for Save.
    void startSaving()
    {
        // Rewriting an existing file keeps its mode: the chmod of SetUp holds.
        ASSERT_TRUE(WriteFileBytes(path, oldText));
        app.start({path});
        app.typeText("x");
        app.sync();
        app.command(CMD_FILE_SAVE);
    }

    // What the save has put on the disk: files beside the target (but the
    // foreign one) and in the records' folder.
    std::vector<std::string> putBySave()
    {
        std::vector<std::string> found;
        for (const std::string& name : FilesMatching(besideFolder(), "*"))
            if (lstrcmpiA(name.c_str(), kTargetName) != 0 &&
                lstrcmpiA(name.c_str(), "QPD1234.TMP") != 0)
                found.push_back(besideFolder() + name);
        for (const std::string& name : filesIn(saveRecordFolder()))
            found.push_back(saveRecordFolder() + "\\" + name);
        return found;
    }
    std::string besideFolder() const { return folder + "\\"; }

    // Waits, polling without pause, until a file the save made holds at least
    // bytes, or the save has ended.
    void waitForStage(size_t bytes)
    {
        const DWORD started = GetTickCount();
        for (;;)
        {
            for (const std::string& file : putBySave())
                if (sizeOf(file) >= bytes)
                    return;
            if (sizeOf(path) == newText.size())
                return;
            ASSERT_TRUE(app.running()) << "the program ended during the save";
            ASSERT_LT(GetTickCount() - started, kStageTimeout) << "the save never began";
        }
    }

    // The next start: it completes a cut rewrite before anything else and says so.
    bool startAgainCompleted()
    {
        app.launch();
        bool completed = false;
        auto mainShows = [&]
        {
            HWND main = FindWindowA(kMainFrameClass, nullptr);
            return main && IsWindowVisible(main);
        };
        while (!mainShows())
        {
            // The main window shows only once the message is answered.
            const DWORD started = GetTickCount();
            while (app.dialogs().empty() && !mainShows())
            {
                if (GetTickCount() - started > kDefaultTimeout)
                    throw DriverError("the start shows neither a message nor its main window");
                Sleep(kPollMs);
            }
            for (HWND dialog : app.dialogs())
            {
                const std::string text = windowText(GetDlgItem(dialog, kMessageBoxTextId));
                const bool done = text.find(kCompleted) != std::string::npos;
                EXPECT_TRUE(!done || text.find("big.txt") != std::string::npos) << text;
                completed = completed || done;
                app.pressButton(dialog, done ? IDOK : IDNO); // No: no recovery offer is wanted
            }
        }
        app.kill();
        return completed;
    }

    void checkAfterRestart(const std::string& when, Outcome& outcome)
    {
        outcome.completed += startAgainCompleted() ? 1 : 0;
        const std::string bytes = ReadFileBytes(path);
        ASSERT_TRUE(bytes == oldText || bytes == newText)
            << "after a kill " << when << " and a start the file has " << bytes.size() << " bytes";
        ++(bytes == oldText ? outcome.old : outcome.saved);
        EXPECT_EQ(FilesMatching(besideFolder(), "QPD*.TMP"),
                  std::vector<std::string>{"QPD1234.TMP"})
            << "beside the file " << when;
        EXPECT_EQ(ReadFileBytes(foreign), "not Quillpad's");
        EXPECT_TRUE(filesIn(saveRecordFolder()).empty()) << when;
        if (std::get<Where>(GetParam()) == Where::KeptMode)
        {
            EXPECT_EQ(UnixShell::Output("stat -c %a '" + UnixShell::UnixPathOf(path) + "'"), "755")
                << when;
        }
    }

    static constexpr unsigned kSmallVolumeKilobytes = 384;
    static constexpr size_t kSmallText = 256 * 1000;
    static constexpr size_t kLargeText = 1000 * 1000;
    std::unique_ptr<SmallVolume> volume;
    std::string folder;
    std::string oldText;
    std::string newText;
    std::string path;
    std::string foreign; // a file of that form that Quillpad did not make
};

TEST_P(KillDuringSaveTest, AfterTheNextStartTheFileIsTheOldOrTheNewText)
{
    startSaving();
    app.sync(); // the save ran inside the command
    app.kill();
    ASSERT_TRUE(ReadFileBytes(path) == newText);

    Outcome outcome;
    const int round = std::get<int>(GetParam());
    for (int kill = 0; kill < kKillsPerRound; ++kill)
    {
        startSaving();
        // Stages spread over the copy, those of the rounds in between each other;
        // the last ones come once the copy is whole, while the file is rewritten.
        const size_t stage = newText.size() * static_cast<size_t>(kill * kRounds + round + 1) /
                             (kKillsPerRound * kRounds);
        waitForStage(stage);
        app.kill();
        if (!putBySave().empty())
            ++outcome.inside;
        checkAfterRestart("at " + std::to_string(stage) + " bytes", outcome);
    }
    std::cout << kKillsPerRound << " kills: " << outcome.old << " left the old text, "
              << outcome.saved << " the new, of which " << outcome.completed
              << " were completed at the next start; " << outcome.inside
              << " came inside the save; 0 cut\n";
    EXPECT_GT(outcome.inside, 0) << "no kill came inside a save, so none tested it";
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<Where, int>>& info)
{
    const char* names[] = {"Folder", "SmallVolume", "KeptMode"};
    return names[static_cast<int>(std::get<Where>(info.param))] +
           std::to_string(std::get<int>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Rounds, KillDuringSaveTest,
                         ::testing::Combine(::testing::Values(Where::Folder, Where::SmallVolume,
                                                              Where::KeptMode),
                                            ::testing::Range(0, kRounds)),
                         CaseName);

} // namespace
} // namespace e2e
