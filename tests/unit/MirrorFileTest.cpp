// Saving through the mirror file: on Windows a temporary file beside an
// existing target takes its place in one step; under Wine, and for files with
// several names, a complete copy comes first and the file is rewritten in
// place. A failure leaves the target as it was.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "base/Platform.h"
#include "file/FileIdentity.h"
#include "file/MirrorFile.h"
#include "tests/support/SmallVolume.h"
#include "tests/support/TextFiles.h"
#include "tests/unit/RaisedError.h"

namespace
{
constexpr UINT SAVE_FLAGS = FM_CREATE | FM_READ_WRITE | FM_SHARE_EXCLUSIVE;

// The temporary-file path of Windows.
class MirrorFileTest : public testing::Test
{
protected:
    // Platform() is shared by the whole process. m_wine took its value when the fixture was
    // constructed, before this line changes it, so TearDown can put the real one back.
    void SetUp() override { Platform().wine = false; }
    void TearDown() override { Platform().wine = m_wine; }

    // Either call may throw: Write when the disk is full, Close when the target cannot be
    // replaced. The tests that expect this catch the error outside and then call Discard.
    void Save(CMirrorFile& file, const std::string& text)
    {
        file.Write(text.data(), static_cast<UINT>(text.size()));
        file.Close();
    }

    ScratchDirectory scratch;
    const bool m_wine = Platform().wine;
};

TEST_F(MirrorFileTest, ExistingTargetIsReplacedByATemporaryFileBesideIt)
{
    std::string target = scratch.Create("notes.txt", "old text");
    CMirrorFile file;
    ASSERT_TRUE(file.OpenPath(target.c_str(), SAVE_FLAGS));

    // The folder becomes part of a pattern, so each of its backslashes is doubled first: C:\T
    // turns into C:\\T, which matches the one backslash again. Letter case is ignored.
    EXPECT_TRUE(std::regex_match(
        file.m_tempName,
        std::regex(std::regex_replace(scratch.Folder(), std::regex("\\\\"), "\\\\") +
                       "\\\\QPD[0-9A-F]{1,4}\\.TMP",
                   std::regex::icase)))
        << file.m_tempName;
    EXPECT_TRUE(FileExists(file.m_tempName));
    EXPECT_EQ(target, file.m_fileName);
    // The open has not touched the target; it keeps its old bytes until Close.
    EXPECT_EQ("old text", ReadFileBytes(target));

    // Close empties m_tempName, so the name is copied first to check afterwards that the file is
    // gone.
    std::string tempName = file.m_tempName;
    Save(file, "new text");
    EXPECT_EQ("new text", ReadFileBytes(target));
    EXPECT_FALSE(FileExists(tempName));
    EXPECT_EQ("", file.m_tempName);
}

// Records what the target holds at each flush of the open file.
class FlushWatchingMirrorFile : public CMirrorFile
{
public:
    explicit FlushWatchingMirrorFile(std::string target) : m_target(std::move(target)) {}

    void Flush() override
    {
        // A flush without an open file records nothing. The target is read before the base class
        // flushes, so the entry shows its state when the flush begins.
        if (IsOpen())
            targetAtFlush.push_back(ReadFileBytes(m_target));
        CMirrorFile::Flush();
    }

    std::vector<std::string> targetAtFlush;

private:
    std::string m_target;
};

// The new text is on the disk before it counts as saved: a temporary file is
// flushed before it takes the target's place, an in-place rewrite before it closes.
TEST_F(MirrorFileTest, SavedTextIsFlushedBeforeTheSaveEnds)
{
    std::string target = scratch.Create("notes.txt", "old text");
    {
        FlushWatchingMirrorFile file(target);
        ASSERT_TRUE(file.OpenPath(target.c_str(), SAVE_FLAGS));
        ASSERT_NE("", file.m_tempName);
        Save(file, "new text");
        // One entry with the old text proves both points: there was one flush, and the target had
        // not been replaced when it came.
        EXPECT_EQ(std::vector<std::string>{"old text"}, file.targetAtFlush);
    }
    std::string other = scratch.Path("other.txt");
    // A second name for the target switches the next save to rewriting in place, since a
    // replacement would leave this name with the old text.
    ASSERT_TRUE(CreateHardLinkA(other.c_str(), target.c_str(), nullptr));
    {
        FlushWatchingMirrorFile file(target);
        ASSERT_TRUE(file.OpenPath(target.c_str(), SAVE_FLAGS));
        ASSERT_EQ("", file.m_tempName) << "a file with two names is rewritten in place";
        Save(file, "newer");
        // The target's content cannot be read while the save holds it, so the number of flushes is
        // checked here and not what was recorded.
        EXPECT_EQ(1u, file.targetAtFlush.size()) << "the save holds the target alone meanwhile";
    }
    EXPECT_EQ("newer", ReadFileBytes(other));
}

TEST_F(MirrorFileTest, NewFileIsWrittenDirectly)
{
    std::string target = scratch.Path("new.txt");
    CMirrorFile file;
    ASSERT_TRUE(file.OpenPath(target.c_str(), SAVE_FLAGS));
    EXPECT_EQ("", file.m_tempName);
    Save(file, "text");
    EXPECT_EQ("text", ReadFileBytes(target));
    // The listing of the whole folder shows that no temporary file was left behind.
    EXPECT_EQ(std::vector<std::string>{"new.txt"}, FilesMatching(scratch.Folder(), "*"));
}

TEST_F(MirrorFileTest, DiscardLeavesTheTargetAsItWas)
{
    // Both ways of saving must pass: false replaces through a temporary file, true rewrites in
    // place. Create puts the old text back for the second round.
    for (bool inPlace : {false, true})
    {
        Platform().wine = inPlace;
        std::string target = scratch.Create("notes.txt", "old text");
        CMirrorFile file;
        ASSERT_TRUE(file.OpenPath(target.c_str(), SAVE_FLAGS));
        file.Write("new", 3);
        // Discard takes the place of Close: the three bytes written are dropped, and so is the
        // temporary file or copy.
        file.Discard();
        EXPECT_EQ("old text", ReadFileBytes(target));
        EXPECT_EQ(std::vector<std::string>{"notes.txt"}, FilesMatching(scratch.Folder(), "*"));
    }
}

TEST_F(MirrorFileTest, ReadOnlyTargetIsRefusedUntouched)
{
    std::string target = scratch.Create("notes.txt", "old text");
    SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY);
    CMirrorFile file;
    CFileException error(CFileException::none, -1, "");
    // The refusal comes at the open, before any text is written, and the error names the target
    // and not a temporary file.
    EXPECT_FALSE(file.OpenPath(target.c_str(), SAVE_FLAGS, &error));
    EXPECT_EQ(CFileException::accessDenied, error.m_cause);
    EXPECT_EQ(target, error.m_fileName);
    EXPECT_EQ("old text", ReadFileBytes(target));
    EXPECT_EQ(std::vector<std::string>{"notes.txt"}, FilesMatching(scratch.Folder(), "*"));
}

TEST_F(MirrorFileTest, TargetHeldOpenElsewhereStaysAndTheTemporaryFileGoes)
{
    std::string target = scratch.Create("notes.txt", "old text");
    CMirrorFile file;
    ASSERT_TRUE(file.OpenPath(target.c_str(), SAVE_FLAGS));
    // The handle is opened after OpenPath and shares reading but not deletion, so Close can
    // neither replace nor remove the target while it lives.
    HANDLE holder = CreateFileA(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    RaisedError error = Raised([&] { Save(file, "new text"); });
    // Discard runs while the target is still held: it has to remove the temporary file without
    // needing the target.
    file.Discard();
    CloseHandle(holder);

    EXPECT_EQ(CFileException::sharingViolation, error.cause);
    EXPECT_EQ("", error.fileName);
    EXPECT_EQ("old text", ReadFileBytes(target));
    EXPECT_EQ(std::vector<std::string>{"notes.txt"}, FilesMatching(scratch.Folder(), "*"));
}

TEST_F(MirrorFileTest, TemporaryFileHoldingTheOnlyCopyIsKept)
{
    std::string target = scratch.Create("notes.txt", "old text");
    CMirrorFile file;
    ASSERT_TRUE(file.OpenPath(target.c_str(), SAVE_FLAGS));
    std::string tempName = file.m_tempName;
    file.Write("new text", 8);
    // With the target gone, the temporary file has the text nowhere else on disk, which turns the
    // usual clean-up in Discard into a loss of data.
    DeleteFileA(target.c_str());
    // A second handle on the temporary file, opened without sharing, stops the move.
    HANDLE holder = nullptr;
    // The duplicate refers to the same open file, so the exclusive sharing mode outlasts the
    // handle that Close gives up.
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), file.m_hFileHandle, GetCurrentProcess(),
                                &holder, 0, FALSE, DUPLICATE_SAME_ACCESS));
    RaisedError error = Raised([&] { file.Close(); });
    file.Discard();
    CloseHandle(holder);

    EXPECT_EQ(CFileException::sharingViolation, error.cause);
    // This read has to come after CloseHandle(holder), because the duplicate kept others out of
    // the file.
    EXPECT_EQ("new text", ReadFileBytes(tempName));
}

// Without room for a second copy the save fails; the target is never cut.
TEST_F(MirrorFileTest, TargetWithoutRoomForACopyStaysAsItWas)
{
    SmallVolume volume(64);
    if (!volume.Available())
        GTEST_SKIP() << "no small volume: mounting a tmpfs needs root";
    std::string target = volume.Root() + "notes.txt";
    // The old 40 KB stay on the volume while the new 41 KB are written beside them. Either fits
    // alone, but the 81 KB together do not, so the temporary file runs out of room.
    const std::string old = PatternText(40 * 1024);
    ASSERT_TRUE(WriteFileBytes(target, old));
    {
        CMirrorFile file;
        ASSERT_TRUE(file.OpenPath(target.c_str(), SAVE_FLAGS));
        EXPECT_NE("", file.m_tempName);
        const std::string text = PatternText(41 * 1024);
        RaisedError error = Raised([&] { Save(file, text); });
        file.Discard();
        EXPECT_EQ(CFileException::diskFull, error.cause);
        // The write failed on the temporary file, yet the error carries the name the user knows.
        EXPECT_EQ(target, error.fileName);
    }
    // Comparing inside EXPECT_TRUE keeps a failure from printing 40 KB of text twice.
    EXPECT_TRUE(old == ReadFileBytes(target));
    EXPECT_EQ(std::vector<std::string>{"notes.txt"}, FilesMatching(volume.Root(), "*"));
    DeleteFileA(target.c_str());
}

// A file with other names is rewritten in place, so that every name sees the
// new text; a write that fails puts the old bytes back.
TEST_F(MirrorFileTest, HardLinkedTargetIsRewrittenInPlaceAndPutBackWhenTheWriteFails)
{
    SmallVolume volume(64);
    if (!volume.Available())
        GTEST_SKIP() << "no small volume: mounting a tmpfs needs root";
    std::string target = volume.Root() + "notes.txt";
    std::string other = volume.Root() + "other.txt";
    // The sizes pick the step that fails: a copy of the old 24 KB fits beside the file, 48 KB in
    // all, while the new 100 KB are more than the volume holds. The copy is therefore complete
    // when the rewrite breaks off.
    const std::string old = PatternText(24 * 1024);
    ASSERT_TRUE(WriteFileBytes(target, old));
    ASSERT_TRUE(CreateHardLinkA(other.c_str(), target.c_str(), nullptr));
    {
        CMirrorFile file;
        ASSERT_TRUE(file.OpenPath(target.c_str(), SAVE_FLAGS));
        EXPECT_EQ("", file.m_tempName);
        const std::string text = PatternText(100 * 1024);
        RaisedError error = Raised([&] { Save(file, text); });
        // Both names are read after Discard and after the file object is gone, when the old bytes
        // must be back.
        file.Discard();
        EXPECT_EQ(CFileException::diskFull, error.cause);
    }
    EXPECT_TRUE(old == ReadFileBytes(target));
    EXPECT_TRUE(old == ReadFileBytes(other));
    {
        // A second, smaller save shows that the failed one left the file writable and its two
        // names still joined.
        CMirrorFile file;
        ASSERT_TRUE(file.OpenPath(target.c_str(), SAVE_FLAGS));
        Save(file, "new text");
    }
    EXPECT_EQ("new text", ReadFileBytes(other));
    DeleteFileA(target.c_str());
    DeleteFileA(other.c_str());
}

TEST_F(MirrorFileTest, ReplacedTargetKeepsItsCreationTime)
{
    std::string probe = scratch.Create("probe.txt", "");
    FILETIME old = FileTimeOf(978310800); // 2001-01-01 01:00:00 UTC
    // The probe tells a file system that does not store a set creation time from a save that loses
    // it; without it the test would blame the save. FILE_WRITE_ATTRIBUTES is the access that
    // SetFileTime needs.
    HANDLE handle =
        CreateFileA(probe.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    SetFileTime(handle, &old, nullptr, nullptr);
    CloseHandle(handle);
    CFileStatus status;
    if (!CFile::GetStatus(probe.c_str(), status) || status.m_ctime != 978310800)
        GTEST_SKIP() << "this file system does not keep the creation times programs set";

    std::string target = scratch.Create("notes.txt", "old text");
    handle =
        CreateFileA(target.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    SetFileTime(handle, &old, nullptr, nullptr);
    CloseHandle(handle);
    CMirrorFile file;
    ASSERT_TRUE(file.OpenPath(target.c_str(), SAVE_FLAGS));
    // The check means something only on the temporary-file path: there a new file takes the name,
    // and its own creation time would be that of the save.
    ASSERT_NE("", file.m_tempName);
    Save(file, "new text");
    ASSERT_TRUE(CFile::GetStatus(target.c_str(), status));
    EXPECT_EQ(978310800, status.m_ctime);
}

// Under Wine: a complete copy first, with a save record, then the file itself.
class InPlaceSaveTest : public MirrorFileTest
{
protected:
    // The base SetUp is not called, as it would turn the wine flag off. The folder is created
    // before SaveRecord is pointed to it.
    void SetUp() override
    {
        Platform().wine = true;
        CreateDirectoryA(records.c_str(), nullptr);
        SaveRecord::UseFolder(records);
    }
    void TearDown() override
    {
        // SaveRecord lets go of the folder before it is removed. RemoveDirectoryA removes an empty
        // folder only, so a record left behind would keep it.
        SaveRecord::UseFolder("");
        RemoveDirectoryA(records.c_str());
        MirrorFileTest::TearDown();
    }

    const std::string records = scratch.Path("records");
};

TEST_F(InPlaceSaveTest, TheFileItselfGetsTheTextAfterACopyBesideIt)
{
    // The old text has 23 characters and the new one 8, so a rewrite that did not shorten the file
    // would leave 15 old ones at the end.
    std::string target = scratch.Create("notes.txt", "old text that is longer");
    const FileIdentity before = FileIdentity::Of(target.c_str());
    CMirrorFile file;
    ASSERT_TRUE(file.OpenPath(target.c_str(), SAVE_FLAGS));
    file.Write("new text", 8);

    file.Close();

    EXPECT_EQ("new text", ReadFileBytes(target));
    // An equal identity shows that the file was rewritten and not replaced by another under its
    // name.
    EXPECT_EQ(before, FileIdentity::Of(target.c_str()));
    EXPECT_EQ((std::vector<std::string>{"notes.txt", "records"}),
              FilesMatching(scratch.Folder(), "*"));
    // The save record is gone too once the save has succeeded.
    EXPECT_TRUE(FilesMatching(records, "*").empty());
}

// Without room beside the file the copy goes to the records' folder; without
// room anywhere the save fails and the file is exactly as it was.
TEST_F(InPlaceSaveTest, TheCopyGoesWhereThereIsRoomAndWithoutRoomTheFileStays)
{
    SmallVolume volume(64);
    if (!volume.Available())
        GTEST_SKIP() << "no small volume: mounting a tmpfs needs root";
    std::string target = volume.Root() + "notes.txt";
    const std::string old = PatternText(40 * 1024);
    // The file can grow from 40 to 41 KB in place, but a 40 KB copy does not fit beside it. The
    // records' folder lies in the scratch folder, outside the small volume, and takes the copy.
    const std::string text = PatternText(41 * 1024);
    ASSERT_TRUE(WriteFileBytes(target, old));
    {
        CMirrorFile file;
        ASSERT_TRUE(file.OpenPath(target.c_str(), SAVE_FLAGS));
        Save(file, text);
    }
    EXPECT_TRUE(text == ReadFileBytes(target));
    EXPECT_EQ(std::vector<std::string>{"notes.txt"}, FilesMatching(volume.Root(), "*"));
    EXPECT_TRUE(FilesMatching(records, "*").empty());

    // From here the records' folder no longer offers room for the copy. The same save in the other
    // direction, 41 KB back to 40, must now fail before the file is touched.
    SaveRecord::UseFolder("");
    {
        CMirrorFile file;
        ASSERT_TRUE(file.OpenPath(target.c_str(), SAVE_FLAGS));
        RaisedError error = Raised([&] { Save(file, old); });
        file.Discard();
        EXPECT_EQ(CFileException::diskFull, error.cause);
        EXPECT_EQ(target, error.fileName);
    }
    EXPECT_TRUE(text == ReadFileBytes(target));
    EXPECT_EQ(std::vector<std::string>{"notes.txt"}, FilesMatching(volume.Root(), "*"));
    DeleteFileA(target.c_str());
}
} // namespace
