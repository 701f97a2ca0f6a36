// The file and archive layer over real files: why an open fails, what a failed
// read or write names, and texts that go through byte for byte.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file/FileException.h"
#include "tests/support/TextFiles.h"
#include "tests/unit/RaisedError.h"
#include "file/Archive.h"
#include "file/File.h"

namespace
{
// Remembers the size of every platform write, in order.
class CountingFile : public CFile
{
public:
    // Notes the size before passing the write on, so an attempt that raises is recorded too.
    void Write(const void* buffer, UINT count) override
    {
        m_writes.push_back(count);
        CFile::Write(buffer, count);
    }
    std::vector<UINT> m_writes;
};

// GoogleTest builds a new fixture object for each test, so no test sees the scratch files of
// another through this member.
class FileTest : public testing::Test
{
protected:
    ScratchDirectory scratch;
};

TEST_F(FileTest, FailedOpenTellsTheCauseAndThePathAsPassed)
{
    std::string held = scratch.Create("held.txt", "text");
    // Share mode 0 lets nobody else open the file, which is what makes the sharing violation below
    // certain.
    HANDLE holder = CreateFileA(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    struct Case
    {
        std::string path;
        UINT flags;
        LONG cause;
        LONG osError;
    };
    // The first path keeps its "\.\" in the error, which shows that the name is stored as passed
    // and not in canonical form. The last row opens the held file too but gets 87 and not 32: the
    // text mode flag is refused before the sharing conflict can matter.
    const Case cases[] = {
        {scratch.Folder() + "\\.\\missing.txt", FM_READ, CFileException::fileNotFound, 2},
        {scratch.Folder() + "\\no folder\\a.txt", FM_CREATE | FM_READ_WRITE,
         CFileException::badPath, 3},
        {scratch.Folder(), FM_READ, CFileException::accessDenied, 5},
        {held, FM_READ | FM_SHARE_DENY_WRITE, CFileException::sharingViolation, 32},
        {held, FM_READ | FM_TEXT_MODE, CFileException::generic, 87},
    };
    for (const Case& c : cases)
    {
        CFile file;
        // Starts with values that no row expects, so a match proves that OpenPath filled them in.
        CFileException error(CFileException::none, -1, "");
        EXPECT_FALSE(file.OpenPath(c.path.c_str(), c.flags, &error)) << c.path;
        EXPECT_STREQ(CFileException::CauseName(c.cause), CFileException::CauseName(error.m_cause))
            << c.path;
        EXPECT_EQ(c.osError, error.m_lOsError) << c.path;
        EXPECT_EQ(c.path, error.m_fileName);
        EXPECT_FALSE(file.IsOpen());
    }
    // A file held with share mode 0 cannot be deleted either, so the handle is closed before the
    // fixture goes away.
    CloseHandle(holder);
}

TEST_F(FileTest, OpenFileKnowsItsCanonicalNameUntilClosed)
{
    scratch.Create("a.txt", "text");
    CFile file;
    // The folder "sub" is never created; the ".." removes it from the path by text alone, so the
    // open still succeeds.
    ASSERT_TRUE(file.OpenPath((scratch.Folder() + "\\sub\\..\\a.txt").c_str(), FM_READ));
    EXPECT_EQ(scratch.Path("a.txt"), file.m_fileName);
    EXPECT_TRUE(file.m_bCloseOnDestroy);
    EXPECT_EQ(4u, file.Length());
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.m_bCloseOnDestroy);
    EXPECT_EQ("", file.m_fileName);
}

TEST_F(FileTest, WriteFailureNamesTheFileReadFailureDoesNot)
{
    std::string path = scratch.Create("a.txt", "text");
    CFile reader;
    // The reader stays open while the writer opens the same file below, so both have to allow
    // sharing.
    ASSERT_TRUE(reader.OpenPath(path.c_str(), FM_READ | FM_SHARE_DENY_NONE));
    RaisedError writeError = Raised([&] { reader.Write("x", 1); });
    EXPECT_EQ(CFileException::accessDenied, writeError.cause);
    EXPECT_EQ(path, writeError.fileName);

    CFile writer;
    ASSERT_TRUE(writer.OpenPath(path.c_str(), FM_WRITE | FM_SHARE_DENY_NONE));
    char buffer[4];
    // Both failures have the cause accessDenied, since each file was opened for the other
    // direction only. They differ in the name: filled in for the write, empty for the read.
    RaisedError readError = Raised([&] { writer.Read(buffer, sizeof(buffer)); });
    EXPECT_EQ(CFileException::accessDenied, readError.cause);
    EXPECT_EQ("", readError.fileName);
}

TEST_F(FileTest, RemoveAndRenameOfAMissingFileRaiseWithoutAName)
{
    std::string missing = scratch.Path("missing.txt");
    RaisedError removeError = Raised([&] { CFile::RemovePath(missing.c_str()); });
    RaisedError renameError =
        Raised([&] { CFile::RenamePath(missing.c_str(), scratch.Path("b.txt").c_str()); });
    // Both static calls fail with platform error 2 and leave the name empty, although the caller
    // passed a path.
    for (const RaisedError& error : {removeError, renameError})
    {
        EXPECT_EQ(CFileException::fileNotFound, error.cause);
        EXPECT_EQ(2, error.osError);
        EXPECT_EQ("", error.fileName);
    }
}

TEST_F(FileTest, StatusDescribesTheDirectoryEntry)
{
    std::string path = scratch.Create("a.txt", "12345");
    // Sets one attribute that is sure to be there; the check below masks it out because the file
    // system may set others as well.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus((scratch.Folder() + "\\.\\a.txt").c_str(), status));
    EXPECT_STREQ(path.c_str(), status.m_szFullName);
    EXPECT_EQ(5u, status.m_size);
    EXPECT_EQ(FILE_ATTRIBUTE_READONLY, status.m_attribute & FILE_ATTRIBUTE_READONLY);
    WIN32_FILE_ATTRIBUTE_DATA entry;
    ASSERT_TRUE(GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &entry));
    // The expected time is read from the directory entry itself, so the test does not depend on
    // the clock.
    EXPECT_EQ(CalendarTimeOf(entry.ftLastWriteTime), status.m_mtime);
    EXPECT_NE(0, status.m_ctime);
    EXPECT_NE(0, status.m_atime);

    EXPECT_FALSE(CFile::GetStatus(scratch.Path("missing.txt").c_str(), status));
    EXPECT_FALSE(CFile::GetStatus("B:\\no such drive\\a.txt", status));
    // The same object still held the full path from the successful call, so the empty name shows
    // that failure clears it.
    EXPECT_STREQ("", status.m_szFullName);
}

class TextSampleTest : public FileTest, public testing::WithParamInterface<TextSample>
{
};

TEST_P(TextSampleTest, GoesThroughTheArchiveByteForByte)
{
    const std::string& bytes = GetParam().bytes;
    std::string path = scratch.Path("sample.txt");
    {
        CFile file;
        ASSERT_TRUE(file.OpenPath(path.c_str(), FM_CREATE | FM_READ_WRITE | FM_SHARE_EXCLUSIVE));
        CArchive archive(&file, AM_STORE | AM_NO_FLUSH_ON_DESTROY);
        archive.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        // The archive writes its remaining bytes when it closes, so it has to close before the
        // file does.
        archive.Close();
        file.Close();
    }
    // Compares with == inside EXPECT_TRUE, so a difference does not print two whole texts.
    EXPECT_TRUE(ReadFileBytes(path) == bytes) << "stored bytes differ";

    CFile file;
    ASSERT_TRUE(file.OpenPath(path.c_str(), FM_READ | FM_SHARE_DENY_WRITE));
    // One byte more than expected, so a load that returns too much is noticed. It also gives an
    // empty sample a buffer of one byte to read into.
    std::string loaded(bytes.size() + 1, '\0');
    CArchive archive(&file, AM_LOAD | AM_NO_FLUSH_ON_DESTROY);
    UINT read = archive.Read(&loaded[0], static_cast<UINT>(loaded.size()));
    loaded.resize(read);
    EXPECT_TRUE(loaded == bytes) << "loaded " << read << " bytes of " << bytes.size();
}

// The sample's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Samples, TextSampleTest, testing::ValuesIn(TextSamples()),
                         [](const testing::TestParamInfo<TextSample>& info)
                         { return std::string(info.param.name); });

TEST_F(FileTest, ArchiveWritesWholeBuffersAndTheRestAtClose)
{
    struct Case
    {
        UINT size;
        std::vector<UINT> writesBeforeClose;
        std::vector<UINT> writesAfterClose;
    };
    // A full buffer waits until more data comes: 4096 bytes are written only at Close, while 4097
    // push out one block and leave 1 byte. 10000 bytes give two blocks of 4096 and a rest of 1808.
    // Nothing written means no platform write at all.
    const Case cases[] = {
        {0, {}, {}},
        {4096, {}, {4096}},
        {4097, {4096}, {4096, 1}},
        {10000, {4096, 4096}, {4096, 4096, 1808}},
    };
    for (const Case& c : cases)
    {
        CountingFile file;
        ASSERT_TRUE(file.OpenPath(scratch.Path("counted.txt").c_str(), FM_CREATE | FM_WRITE));
        std::string text = PatternText(c.size);
        CArchive archive(&file, AM_STORE | AM_NO_FLUSH_ON_DESTROY, ARCHIVE_DEFAULT_BUFFER);
        archive.Write(text.data(), c.size);
        EXPECT_EQ(c.writesBeforeClose, file.m_writes) << c.size << " bytes";
        archive.Close();
        EXPECT_EQ(c.writesAfterClose, file.m_writes) << c.size << " bytes";
    }
}

TEST_F(FileTest, ClosingALoadingArchiveGivesBackWhatItReadAhead)
{
    std::string path = scratch.Create("a.txt", PatternText(100));
    CFile file;
    ASSERT_TRUE(file.OpenPath(path.c_str(), FM_READ));
    CArchive archive(&file, AM_LOAD | AM_NO_FLUSH_ON_DESTROY, ARCHIVE_MIN_BUFFER);
    char first[10];
    ASSERT_EQ(10u, archive.Read(first, sizeof(first)));
    // The archive may have taken more than ten bytes from the file to fill its buffer. Close moves
    // the file back to the first byte the caller has not read.
    archive.Close();
    // A seek by 0 from the current position moves nothing and returns where the file stands.
    EXPECT_EQ(10u, file.Seek(0, SEEK_FROM_CURRENT));
}
} // namespace
