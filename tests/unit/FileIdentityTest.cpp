/*
 * Checks when two paths count as one file, through both SameFile and the FileIdentity it is
 * compared with. A fresh scratch folder with two files of equal text is made for each test, so
 * equal content cannot pass for equal identity. The cases go from several names of one file, over
 * missing files, to a name that a rename gives to another file.
 */
#include <gtest/gtest.h>

#include "file/FileIdentity.h"
#include "tests/support/TextFiles.h"

#include <string>

namespace
{
class FileIdentityTest : public testing::Test
{
protected:
    ScratchDirectory scratch;
    const std::string notes = scratch.Create("Notes.txt", "text");
    const std::string other = scratch.Create("other.txt", "text");
};

std::string ShortNameOf(const std::string& path)
{
    char shortName[MAX_PATH] = "";
    // On a volume without short names the call gives the long path back, and the comparison still
    // holds.
    GetShortPathNameA(path.c_str(), shortName, MAX_PATH);
    return shortName;
}

std::string FolderName(const std::string& folder)
{
    // Without a backslash find_last_of gives npos, and npos + 1 is 0, so the whole text is
    // returned.
    return folder.substr(folder.find_last_of('\\') + 1);
}
} // namespace

TEST_F(FileIdentityTest, EveryNameOfOneFileIsThatFile)
{
    const std::string hardLink = scratch.Path("second name.txt");
    ASSERT_TRUE(CreateHardLinkA(hardLink.c_str(), notes.c_str(), nullptr));
    std::string lowerFolder = scratch.Folder();
    CharLowerA(lowerFolder.data());
    // The hard link is the one name here that no work on the path text could lead back to notes.
    const std::string names[] = {
        notes,
        lowerFolder + "\\NOTES.TXT",
        scratch.Path("..\\" + FolderName(scratch.Folder()) + "\\notes.txt"),
        ShortNameOf(notes),
        hardLink,
    };
    for (const std::string& name : names)
    {
        EXPECT_TRUE(SameFile(notes.c_str(), name.c_str())) << name;
        EXPECT_EQ(FileIdentity::Of(notes.c_str()), FileIdentity::Of(name.c_str())) << name;
    }
}

TEST_F(FileIdentityTest, TwoFilesAreNeverOne)
{
    EXPECT_FALSE(SameFile(notes.c_str(), other.c_str()));
    EXPECT_FALSE(SameFile(notes.c_str(), scratch.Folder().c_str()));
    EXPECT_FALSE(SameFile(notes.c_str(), ""));
    EXPECT_FALSE(SameFile("", notes.c_str()));
}

// Files that do not exist yet are one file only by their path.
TEST_F(FileIdentityTest, MissingFilesAreTheSameOnlyByPath)
{
    const std::string missing = scratch.Path("missing.txt");
    EXPECT_FALSE(FileIdentity::Of(missing.c_str()).Known());
    // An unknown identity differs even from itself, so two missing files never match through it.
    EXPECT_NE(FileIdentity::Of(missing.c_str()), FileIdentity::Of(missing.c_str()));
    EXPECT_TRUE(SameFile(missing.c_str(), scratch.Path("MISSING.txt").c_str()));
    EXPECT_FALSE(SameFile(missing.c_str(), scratch.Path("gone.txt").c_str()));
    EXPECT_TRUE(SameFile("", ""));
}

// Saving by rename gives the name a new file: an identity is never kept.
TEST_F(FileIdentityTest, ARenamedOverFileIsAnotherFile)
{
    const FileIdentity before = FileIdentity::Of(notes.c_str());
    ASSERT_TRUE(MoveFileExA(other.c_str(), notes.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_NE(before, FileIdentity::Of(notes.c_str()));
}
