// What a later start does with the records of an ended process: it completes
// a rewrite from its copy, removes the temporary files the process recorded,
// and never touches a file that no record names.

#include <gtest/gtest.h>

#include "file/ProcessMark.h"
#include "file/SaveRecord.h"
#include "tests/support/TextFiles.h"

#include <string>

namespace
{
class SaveRecordTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CreateDirectoryA(records.c_str(), nullptr);
        SaveRecord::UseFolder(records);
    }
    void TearDown() override { SaveRecord::UseFolder(""); }

    // The records this process wrote, renamed as if an ended process had left them.
    void EndTheOwner()
    {
        ProcessMark self = ProcessMark::Current();
        int serial = 0;
        for (const std::string& name : FilesMatching(records, "*.qps"))
        {
            char ended[64];
            snprintf(ended, sizeof ended, "\\%lx-%llx-%d.qps", self.id, self.startTime + 1,
                     ++serial);
            ASSERT_TRUE(MoveFileA((records + "\\" + name).c_str(), (records + ended).c_str()));
        }
    }

    ScratchDirectory scratch;
    const std::string records = scratch.Path("records");
};
} // namespace

TEST_F(SaveRecordTest, AnInterruptedRewriteIsCompletedFromItsCopy)
{
    const std::string target = scratch.Create("notes.txt", "new tex"); // cut short
    const std::string copy = scratch.Create("QPD1A2B.TMP", "new text");
    {
        SaveRecord record;
        record.NoteTemporary(copy);
        ASSERT_TRUE(record.NoteRewrite(target, copy, 8));
    }
    EXPECT_TRUE(SaveRecord::CompleteInterrupted().empty()) << "its process still runs";
    EndTheOwner();

    EXPECT_EQ(std::vector<std::string>{target}, SaveRecord::CompleteInterrupted());

    EXPECT_EQ("new text", ReadFileBytes(target));
    EXPECT_FALSE(FileExists(copy));
    EXPECT_TRUE(FilesMatching(records, "*").empty());
}

TEST_F(SaveRecordTest, OnlyRecordedTemporaryFilesOfEndedProcessesGo)
{
    const std::string left = scratch.Create("QPD1.TMP", "half");
    const std::string foreign = scratch.Create("QPD1234.TMP", "someone else's");
    const std::string running = scratch.Create("QPD2.TMP", "being written");
    SaveRecord ofRunning;
    {
        SaveRecord record;
        record.NoteTemporary(left);
    }
    EndTheOwner();
    ofRunning.NoteTemporary(running);

    EXPECT_TRUE(SaveRecord::CompleteInterrupted().empty());

    EXPECT_FALSE(FileExists(left));
    EXPECT_EQ("someone else's", ReadFileBytes(foreign));
    EXPECT_EQ("being written", ReadFileBytes(running));
    ofRunning.Finish();
    EXPECT_TRUE(FilesMatching(records, "*").empty());
}

// A rewrite whose copy is gone had ended: the file is not touched again.
TEST_F(SaveRecordTest, ARecordWhoseCopyIsGoneLeavesTheFile)
{
    const std::string target = scratch.Create("notes.txt", "saved later");
    {
        SaveRecord record;
        ASSERT_TRUE(record.NoteRewrite(target, scratch.Path("QPD9.TMP"), 8));
    }
    EndTheOwner();

    EXPECT_TRUE(SaveRecord::CompleteInterrupted().empty());
    EXPECT_EQ("saved later", ReadFileBytes(target));
    EXPECT_TRUE(FilesMatching(records, "*").empty());
}

TEST_F(SaveRecordTest, ADamagedRecordIsRemovedAndNamesNothing)
{
    const std::string kept = scratch.Create("QPD5.TMP", "kept");
    ASSERT_TRUE(
        WriteFileBytes(records + "\\1-2-3.qps", "Quillpad save 1\r\nTemporary " + kept + "\r\n"));

    EXPECT_TRUE(SaveRecord::CompleteInterrupted().empty());
    EXPECT_EQ("kept", ReadFileBytes(kept));
    EXPECT_TRUE(FilesMatching(records, "*").empty());
}
