// The real program is killed at stages of its Save of a 1 MB text, each stage
// seen in what the save has written beside the file: whenever it dies, the file
// holds exactly the old text or exactly the new, and in every round some kills
// are shown, by what they left beside the file, to have come inside the save.

#include "TextFilesFixture.h"

#include <iostream>

namespace e2e
{
namespace
{

constexpr size_t kTextSize = 1000 * 1000;
constexpr int kRounds = 5;
constexpr int kKillsPerRound = 10;
constexpr DWORD kStageTimeout = 10000;
constexpr const char* kTargetName = "big.txt";

DWORD sizeOf(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    return GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ? data.nFileSizeLow : 0;
}

class KillDuringSaveTest : public TextFilesTest, public ::testing::WithParamInterface<int>
{
protected:
    // Opens the old text, types one character and asks for Save.
    void startSaving()
    {
        ASSERT_TRUE(WriteFileBytes(path, oldText));
        app.start({path});
        app.typeText("x");
        app.sync();
        app.command(CMD_FILE_SAVE);
    }

    // What the save has put beside the file.
    std::vector<std::string> besideTheFile()
    {
        std::vector<std::string> found;
        for (const std::string& name : FilesMatching(scratch.Folder(), "*"))
            if (lstrcmpiA(name.c_str(), kTargetName) != 0)
                found.push_back(scratch.Path(name));
        return found;
    }

    // Waits, polling without pause, until a file beside the target holds at least
    // bytes, or the save has ended.
    void waitForStage(size_t bytes)
    {
        const DWORD started = GetTickCount();
        for (;;)
        {
            for (const std::string& file : besideTheFile())
                if (sizeOf(file) >= bytes)
                    return;
            if (sizeOf(path) == newText.size())
                return;
            ASSERT_TRUE(app.running()) << "the program ended during the save";
            ASSERT_LT(GetTickCount() - started, kStageTimeout) << "the save never began";
        }
    }

    const std::string oldText = PatternText(kTextSize);
    const std::string newText = "x" + oldText;
    std::string path = scratch.Path(kTargetName);
};

TEST_P(KillDuringSaveTest, TheFileIsAlwaysTheOldOrTheNewText)
{
    startSaving();
    app.sync(); // the save ran inside the command
    app.kill();
    ASSERT_TRUE(ReadFileBytes(path) == newText);

    int old = 0, saved = 0, inside = 0;
    for (int kill = 0; kill < kKillsPerRound; ++kill)
    {
        startSaving();
        // Stages spread over the text, those of the rounds in between each other.
        const size_t stage = kTextSize * static_cast<size_t>(kill * kRounds + GetParam()) /
                             (kKillsPerRound * kRounds);
        waitForStage(stage);
        app.kill();

        const std::string bytes = ReadFileBytes(path);
        ASSERT_TRUE(bytes == oldText || bytes == newText)
            << "after a kill with " << stage << " bytes written beside it the file has "
            << bytes.size() << " bytes";
        ++(bytes == oldText ? old : saved);
        const std::vector<std::string> left = besideTheFile();
        if (!left.empty())
            ++inside;
        for (const std::string& file : left)
            DeleteFileA(file.c_str());
    }
    std::cout << kKillsPerRound << " kills: " << old << " left the old text, " << saved
              << " the new; " << inside << " came inside the save\n";
    EXPECT_GT(inside, 0) << "no kill came inside a save, so none tested it";
}

INSTANTIATE_TEST_SUITE_P(Rounds, KillDuringSaveTest, ::testing::Range(0, kRounds));

} // namespace
} // namespace e2e
