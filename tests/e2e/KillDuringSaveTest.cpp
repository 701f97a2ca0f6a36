// The real program is killed at moments spread over its Save of a 1 MB text:
// whenever it dies, the file holds exactly the old text or exactly the new.

#include "TextFilesFixture.h"

#include <iostream>

namespace e2e
{
namespace
{

constexpr size_t kTextSize = 1000 * 1000;
constexpr int kRounds = 5;
constexpr int kKillsPerRound = 10;
// Kills are spread over this much of one measured save (which includes a round
// trip to the program), so most land while it writes.
constexpr double kSpreadOverSave = 0.7;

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

    const std::string oldText = PatternText(kTextSize);
    const std::string newText = "x" + oldText;
    std::string path = scratch.Path("big.txt");
};

TEST_P(KillDuringSaveTest, TheFileIsAlwaysTheOldOrTheNewText)
{
    startSaving();
    const DWORD started = GetTickCount();
    app.sync(); // the save ran inside the command
    const DWORD saveMs = GetTickCount() - started + 1;
    app.kill();
    ASSERT_TRUE(ReadFileBytes(path) == newText);

    int old = 0, saved = 0, inside = 0;
    for (int kill = 0; kill < kKillsPerRound; ++kill)
    {
        startSaving();
        const double step = (kill + static_cast<double>(GetParam()) / kRounds) / kKillsPerRound;
        Sleep(static_cast<DWORD>(step * kSpreadOverSave * saveMs));
        app.kill();

        const std::string bytes = ReadFileBytes(path);
        ASSERT_TRUE(bytes == oldText || bytes == newText)
            << "after a kill " << step * kSpreadOverSave * saveMs << " ms into a " << saveMs
            << " ms save the file has " << bytes.size() << " bytes";
        ++(bytes == oldText ? old : saved);
        // A temporary file left behind shows the kill came in the middle of the save.
        for (const std::string& name : FilesMatching(scratch.Folder(), "QPD*.TMP"))
        {
            ++inside;
            DeleteFileA(scratch.Path(name).c_str());
        }
    }
    std::cout << kKillsPerRound << " kills during a " << saveMs << " ms save: " << old
              << " left the old text, " << saved << " the new; " << inside
              << " came while the temporary file was written\n";
}

INSTANTIATE_TEST_SUITE_P(Rounds, KillDuringSaveTest, ::testing::Range(0, kRounds));

} // namespace
} // namespace e2e
