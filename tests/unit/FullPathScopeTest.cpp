#include <gtest/gtest.h>

#include <string>

#include "file/FullPathScope.h"
#include "file/PathRules.h"
#include "tests/support/TextFiles.h"

namespace
{
// Renames the file to another letter case of its name, by way of a third name.
void RenameTo(const ScratchDirectory& folder, const std::string& from, const std::string& to)
{
    const std::string between = folder.Path("renaming.tmp");
    ASSERT_TRUE(MoveFileA(folder.Path(from).c_str(), between.c_str()));
    ASSERT_TRUE(MoveFileA(between.c_str(), folder.Path(to).c_str()));
}
} // namespace

// The file is renamed to another letter case between two questions: outside a
// scope each answer has the name on disk; inside one (and an inner scope that
// ends in it) the first answer stays; after it the name on disk again.
TEST(FullPathScopeTest, APathKeepsItsFirstAnswerOnlyUntilTheOutermostScopeEnds)
{
    ScratchDirectory folder;
    folder.Create("Notes.txt", "text");
    const std::string asked = folder.Path("notes.txt");
    EXPECT_EQ(folder.Path("Notes.txt"), MakeFullPath(asked.c_str()));
    RenameTo(folder, "Notes.txt", "NOTES.txt");
    EXPECT_EQ(folder.Path("NOTES.txt"), MakeFullPath(asked.c_str()));
    {
        FullPathScope open;
        EXPECT_EQ(folder.Path("NOTES.txt"), MakeFullPath(asked.c_str()));
        RenameTo(folder, "NOTES.txt", "notes.TXT");
        {
            FullPathScope inner;
        }
        EXPECT_EQ(folder.Path("NOTES.txt"), MakeFullPath(asked.c_str()));
    }
    EXPECT_EQ(folder.Path("notes.TXT"), MakeFullPath(asked.c_str()));
}

// Each path given keeps its own answer, with whether it could be made canonical.
TEST(FullPathScopeTest, EachPathKeepsItsOwnAnswer)
{
    ScratchDirectory folder;
    folder.Create("First.txt", "");
    folder.Create("Second.txt", "");
    const std::string tooLong = "C:\\" + std::string(297, 'x');
    FullPathScope open;
    for (int round = 0; round < 2; ++round)
    {
        bool ok = false;
        EXPECT_EQ(folder.Path("First.txt"), MakeFullPath(folder.Path("first.txt").c_str(), &ok));
        EXPECT_TRUE(ok);
        EXPECT_EQ(tooLong, MakeFullPath(tooLong.c_str(), &ok));
        EXPECT_FALSE(ok);
        EXPECT_EQ(folder.Path("Second.txt"), MakeFullPath(folder.Path("SECOND.TXT").c_str(), &ok));
        EXPECT_TRUE(ok);
    }
}
