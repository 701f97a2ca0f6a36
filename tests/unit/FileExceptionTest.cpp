// Causes of file failures and the messages the user reads for them.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "file/ArchiveException.h"
#include "file/FileException.h"
#include "text/QuillpadDoc.h"
#include "res/Resource.h"
#include "tests/support/TestApp.h"

namespace
{
using File = CFileException;
using Archive = CArchiveException;

TEST(FileExceptionTest, PlatformErrorCodesMapToCauses)
{
    struct Row
    {
        LONG cause;
        std::vector<LONG> osErrors;
    };
    // The last row holds codes without a cause of their own, among them -1 and the largest LONG,
    // and they must all end as generic. Some neighbours differ: 38 is the end of the file, while
    // 39 is a full disk.
    const Row rows[] = {
        {File::none, {0}},
        {File::fileNotFound, {2, 6, 18, 107}},
        {File::badPath,
         {3, 15, 17, 34, 52, 53, 55, 67, 70, 85, 111, 123, 124, 125, 144, 154, 161, 206, 208, 267}},
        {File::tooManyOpenFiles, {4, 36, 68, 113}},
        {File::accessDenied, {5, 12, 19, 29, 54, 58, 64, 65, 71, 80, 82, 86, 170, 183, 999}},
        {File::invalidFile, {11, 26, 60, 66, 114, 182, 191, 193}},
        {File::removeCurrentDir, {16, 145}},
        {File::directoryFull, {62}},
        {File::badSeek, {24, 25, 27, 30, 131, 132}},
        {File::hardIO, {20, 21, 22, 23, 57, 59, 88, 117, 995, 996, 997}},
        {File::sharingViolation, {32}},
        {File::lockViolation, {33, 108, 167}},
        {File::diskFull, {39, 112}},
        {File::endOfFile, {38}},
        {File::generic, {-1, 1, 7, 31, 87, 998, 1000, 0x7FFFFFFF}},
    };
    for (const Row& row : rows)
        for (LONG osError : row.osErrors)
            EXPECT_STREQ(File::CauseName(row.cause),
                         File::CauseName(File::CauseFromOsError(osError)))
                << "platform error " << osError;
}

TEST(FileExceptionTest, MessageTextNamesTheFileOrAnUnnamedFile)
{
    struct Case
    {
        // Selects the exception class under test, and is also the base from which the expected
        // help id is counted.
        UINT base;
        LONG cause;
        const char* fileName;
        const char* text;
    };
    // An empty file name must give "an unnamed file", also where the name opens the sentence, as
    // in the last row.
    const Case cases[] = {
        {STR_FILE_CAUSE_BASE, File::none, "C:\\a.txt", "No error occurred."},
        {STR_FILE_CAUSE_BASE, File::fileNotFound, "C:\\a.txt", "C:\\a.txt was not found."},
        {STR_FILE_CAUSE_BASE, File::badSeek, "C:\\a.txt", "Seek failed on C:\\a.txt"},
        {STR_FILE_CAUSE_BASE, File::diskFull, "", "Disk full while accessing an unnamed file."},
        {STR_ARCHIVE_CAUSE_BASE, Archive::endOfFile, "C:\\a.txt",
         "An attempt was made to access C:\\a.txt past its end."},
        {STR_ARCHIVE_CAUSE_BASE, Archive::badIndex, "", "an unnamed file has a bad format."},
    };
    for (const Case& c : cases)
    {
        // Both exceptions are built from the same number, but only the one that fits the row's
        // base is read. The cause means something only in that class.
        File fileError(c.cause, -1, c.fileName);
        Archive archiveError(c.cause, c.fileName);
        // The casts give both branches the same type, which the conditional operator needs here.
        const CException& error = c.base == STR_FILE_CAUSE_BASE
                                      ? static_cast<const CException&>(fileError)
                                      : static_cast<const CException&>(archiveError);
        char text[256] = "";
        UINT helpId = 0;
        EXPECT_TRUE(error.FormatErrorText(text, sizeof(text), &helpId));
        EXPECT_STREQ(c.text, text);
        // Texts and help ids share one numbering, so a new cause has to keep its place relative to
        // the base.
        EXPECT_EQ(c.base + static_cast<UINT>(c.cause), helpId);
    }
}

// A long path is shortened inside, as the recent file list does: the reason stays.
TEST(FileExceptionTest, MessageTextFitsTheBufferAndKeepsItsReason)
{
    // The path has 9 + 230 + 6 + 9 = 254 characters, and " was not found." adds 15. The 269 do not
    // fit into 255, so the long middle folder gives way to dots while the file name stays whole.
    const std::string folders = "C:\\first\\" + std::string(230, 'd') + "\\last\\";
    char text[256] = "";
    File(File::fileNotFound, 2, (folders + "notes.txt").c_str())
        .FormatErrorText(text, sizeof(text), nullptr);
    EXPECT_STREQ("C:\\first\\...\\last\\notes.txt was not found.", text);

    // There is no folder to drop, so the name itself is cut. "Access to " takes 10 characters and
    // " was denied." 12, which leaves 233 for the name: 230 letters and the three dots.
    const std::string longName = "C:\\" + std::string(300, 'n');
    File(File::accessDenied, 5, longName.c_str()).FormatErrorText(text, sizeof(text), nullptr);
    // 255 characters and the terminating zero fill the buffer exactly.
    EXPECT_EQ(255u, strlen(text));
    EXPECT_EQ("Access to nnnnnn", std::string(text, 16));
    // Points at the last 15 characters, which only works with the length checked above.
    EXPECT_EQ("... was denied.", std::string(text + 255 - 15));
}

TEST(FileExceptionTest, PlatformErrorZeroRaisesNothing)
{
    // Zero is the platform's code for success, so a caller may pass on a result without testing it
    // first.
    EXPECT_NO_THROW(File::RaiseFromOsError(0, "C:\\a.txt"));
    try
    {
        File::RaiseFromOsError(ERROR_SHARING_VIOLATION, "C:\\a.txt");
        FAIL() << "nothing raised";
    }
    catch (CException* e)
    {
        // Has to come before the cast, which does not check the type itself.
        ASSERT_TRUE(e->IsKindOf(&File::classInfo));
        auto* error = static_cast<File*>(e);
        EXPECT_EQ(File::sharingViolation, error->m_cause);
        EXPECT_EQ(static_cast<LONG>(ERROR_SHARING_VIOLATION), error->m_lOsError);
        EXPECT_EQ("C:\\a.txt", error->m_fileName);
        // The exception is raised as a pointer, so whoever catches it also has to release it.
        e->Delete();
    }
}

// The one message a failed load or save shows, by what was raised.
TEST(FileExceptionTest, DocumentReportShowsOneMessageByTheFixedRule)
{
    // An empty texts list means that no box may appear. The help id is then not compared, so its 0
    // in the first row is only a filler.
    struct Case
    {
        const char* what;
        CException* error;
        UINT defaultId;
        std::vector<std::string> texts;
        UINT helpId;
    };
    // These locals outlive the loop, and the rows merely point at them.
    File unnamed(File::fileNotFound, ERROR_FILE_NOT_FOUND, "");
    File named(File::diskFull, -1, "D:\\named.txt");
    Archive shrunk(Archive::endOfFile, "D:\\named.txt");
    Archive generic(Archive::generic, "D:\\named.txt");
    // A file error explains itself and uses its own name, or the document's path if it has none.
    // The other errors fall back to the default text and its help id. An archive that ends too
    // early gets a text of its own but keeps the default's help id.
    const Case cases[] = {
        {"user already told", CUserException::Instance(), STR_FAILED_TO_OPEN_DOC, {}, 0},
        {"no exception",
         nullptr,
         STR_FAILED_TO_SAVE_DOC,
         {"Failed to save document."},
         STR_FAILED_TO_SAVE_DOC},
        {"out of memory",
         CMemoryException::Instance(),
         STR_FAILED_TO_OPEN_DOC,
         {"Failed to open document."},
         STR_FAILED_TO_OPEN_DOC},
        {"file without a name",
         &unnamed,
         STR_FAILED_TO_OPEN_DOC,
         {"C:\\docs\\report.txt was not found."},
         STR_FILE_NOT_FOUND},
        {"file with a name",
         &named,
         STR_FAILED_TO_SAVE_DOC,
         {"Disk full while accessing D:\\named.txt."},
         STR_FILE_DISK_FULL},
        {"archive end of file",
         &shrunk,
         STR_FAILED_TO_OPEN_DOC,
         {"Unexpected file format."},
         STR_FAILED_TO_OPEN_DOC},
        {"other archive cause",
         &generic,
         STR_FAILED_TO_OPEN_DOC,
         {"Failed to open document."},
         STR_FAILED_TO_OPEN_DOC},
    };
    // Get() casts the current application without a check, so this test needs a process that was
    // started with a CTestApp.
    CTestApp& app = CTestApp::Get();
    CQuillpadDoc document;
    for (const Case& c : cases)
    {
        // Drops the boxes of the row before, which would otherwise be counted again.
        app.ResetScript();
        document.ReportFileFailure("C:\\docs\\report.txt", c.error, c.defaultId);
        std::vector<std::string> texts;
        for (const RecordedMessageBox& box : app.m_boxes)
        {
            texts.push_back(box.text);
            EXPECT_EQ(static_cast<UINT>(MB_ICONEXCLAMATION | MB_OK), box.type) << c.what;
            EXPECT_EQ(c.helpId, box.helpId) << c.what;
        }
        // Compares the number of boxes as well as their texts. The loop above checks nothing when
        // no box was shown, so a missing message is caught here.
        EXPECT_EQ(c.texts, texts) << c.what;
    }
}
} // namespace
