/*
 * Checks the rules for file paths and how a document template rates a path. The first tests run
 * tables of literal paths through functions that find roots, make full paths, join, compare and
 * refuse names. The later ones share a fixture whose template holds documents with made-up paths,
 * so that matching is tested without opening files.
 */
#include <gtest/gtest.h>

#include <string>

#include "doc/DocTemplate.h"
#include "doc/Document.h"
#include "doc/MultiDocTemplate.h"
#include "file/PathRules.h"
#include "text/QuillpadDoc.h"
#include "res/Resource.h"
#include "text/QuillpadView.h"
#include "ui/ChildFrm.h"

TEST(PathRulesTest, RootOfPath)
{
    struct Case
    {
        const char* path;
        const char* root;
    };
    // A root keeps the separator after it if there is one, and its slashes stay as they were
    // written. For a network path it covers server and share. Text without a root comes back
    // whole.
    const Case cases[] = {
        {"C:\\Notes\\a.txt", "C:\\"},
        {"C:/Notes/a.txt", "C:/"},
        {"\\\\server\\share\\dir\\a.txt", "\\\\server\\share\\"},
        {"\\\\server\\share", "\\\\server\\share"},
        {"//server/share/x", "//server/share/"},
        {"plain", "plain"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.root, GetRootOfPath(c.path)) << c.path;
}

TEST(PathRulesTest, FullPathIsAbsoluteWithoutDots)
{
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, cwd);
    std::string base = cwd;
    // The current directory ends in a backslash only at the root of a drive, so one is added
    // elsewhere.
    if (base.back() != '\\')
        base += '\\';
    bool ok = false;
    EXPECT_EQ(base + "b.txt", MakeFullPath("a\\..\\.\\b.txt", &ok));
    EXPECT_TRUE(ok);
}

// A cut path would name another file: a long one is never made canonical, only refused.
TEST(PathRulesTest, LongPathsAreNeverCutToAnotherName)
{
    // 3 + 297 makes 300 characters, more than MAX_PATH, which is 260. The flag starts as true, so
    // the refusal has to clear it.
    std::string longPath = "C:\\" + std::string(297, 'x');
    bool ok = true;
    EXPECT_EQ(longPath, MakeFullPath(longPath.c_str(), &ok));
    EXPECT_FALSE(ok);
}

TEST(PathRulesTest, JoinedPathsAreWorkedOutFromTheTextAlone)
{
    const std::string longName(300, 'n');
    // A ".." at the root has no effect: from C:\Notes the first of three removes Notes and the
    // other two stay at C:\. A name with its own drive or server replaces the folder, and one that
    // starts with a single backslash takes only the drive from it.
    const struct
    {
        const char* folder;
        std::string name;
        std::string joined;
    } cases[] = {
        {"C:\\Notes", "a.txt", "C:\\Notes\\a.txt"},
        {"C:\\", "a.txt", "C:\\a.txt"},
        {"C:\\Notes\\Old", "..\\..\\a.txt", "C:\\a.txt"},
        {"C:\\Notes", "..\\..\\..\\a.txt", "C:\\a.txt"},
        {"C:\\Notes", ".\\x\\.\\a.txt", "C:\\Notes\\x\\a.txt"},
        {"C:\\Notes", "D:\\Other\\a.txt", "D:\\Other\\a.txt"},
        {"C:\\Notes", "\\Other\\a.txt", "C:\\Other\\a.txt"},
        {"C:\\Notes", "\\\\server\\share\\a.txt", "\\\\server\\share\\a.txt"},
        {"", "a.txt", "a.txt"},
        {"C:\\Notes", longName, "C:\\Notes\\" + longName},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.joined, JoinPath(c.folder, c.name)) << c.folder << " + " << c.name;
}

TEST(PathRulesTest, NamesThatAreNoFilesAreRecognised)
{
    // The longest path allowed has 259 characters, MAX_PATH less the closing null: 3 + 256 passes
    // and 3 + 257 does not. Device names are looked for in the last part alone, up to its dot,
    // without regard to letter case or spaces before the dot. COM and LPT need a single digit from
    // 1 to 9.
    const struct
    {
        std::string path;
        PathProblem problem;
    } cases[] = {
        {"C:\\notes\\a.txt", PathProblem::None},
        {"C:\\" + std::string(256, 'x'), PathProblem::None},
        {"C:\\" + std::string(257, 'x'), PathProblem::TooLong},
        {std::string(258, 'x'), PathProblem::TooLong}, // its full path is longer
        {"C:\\notes\\*.txt", PathProblem::Wildcards},
        {"a?.txt", PathProblem::Wildcards},
        {"CON", PathProblem::DeviceName},
        {"C:\\notes\\nul.txt", PathProblem::DeviceName},
        {"aux", PathProblem::DeviceName},
        {"C:\\notes\\Com9.log", PathProblem::DeviceName},
        {"LPT1 .txt", PathProblem::DeviceName},
        {"C:\\notes\\console.txt", PathProblem::None},
        {"C:\\notes\\COM10.txt", PathProblem::None},
        {"C:\\notes\\lpt0.txt", PathProblem::None},
        {"C:\\nul\\a.txt", PathProblem::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.problem, CheckFilePath(c.path)) << c.path;
}

TEST(PathRulesTest, SamePathIgnoresLetterCase)
{
    EXPECT_TRUE(SamePath("C:\\Notes\\A.TXT", "c:\\notes\\a.txt"));
    EXPECT_TRUE(SamePath("", ""));
    EXPECT_FALSE(SamePath("C:\\Notes\\a.txt", "C:\\Notes\\b.txt"));
}

TEST(PathRulesTest, DisplayTitleIsTheFileName)
{
    // Only the beginning is compared, so the check does not depend on what may follow the name.
    EXPECT_EQ("notes", DisplayTitle("C:\\dir.x\\notes", 256).substr(0, 5));
    EXPECT_EQ(std::string::npos, DisplayTitle("C:\\dir\\report.txt", 256).find('\\'));
}

namespace
{
class RateMatchTest : public testing::Test
{
protected:
    void TearDown() override
    {
        // Deleting a document must take it off the template's list, or this loop would not end.
        // The front is read anew each time because the list changes under it.
        while (!docTemplate.m_listDocuments.empty())
            delete docTemplate.m_listDocuments.front();
    }
    CDocument* OpenAt(const char* path)
    {
        CDocument* document = docTemplate.CreateNewDocument();
        // The path is set directly, so the file need not exist.
        document->m_strPathName = path;
        return document;
    }
    MatchConfidence Rate(const char* path)
    {
        CDocument* open = nullptr;
        return docTemplate.RateMatch(path, &open);
    }

    CMultiDocTemplate docTemplate{RES_TEXT_TYPE, &CQuillpadDoc::classInfo, &CChildFrame::classInfo,
                                  &CQuillpadView::classInfo};
};
} // namespace

TEST_F(RateMatchTest, ExtensionDecidesBetweenNativeAndForeign)
{
    struct Case
    {
        const char* path;
        MatchConfidence match;
    };
    // The extension is taken from the last part of the path and after its last dot: the dot in
    // Old.Files does not count, and a.txt.bak is a .bak file.
    const Case cases[] = {
        {"C:\\Notes\\A.TXT", MatchConfidence::MatchNative},
        {"C:\\Notes\\a.txt", MatchConfidence::MatchNative},
        {"C:\\Notes\\README", MatchConfidence::MatchForeign},
        {"C:\\Notes\\report.doc", MatchConfidence::MatchForeign},
        {"C:\\Old.Files\\notes", MatchConfidence::MatchForeign},
        {"C:\\Notes\\a.txt.bak", MatchConfidence::MatchForeign},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.match, Rate(c.path)) << c.path;
}

TEST_F(RateMatchTest, AnOpenDocumentWinsAlsoWithOtherLetterCase)
{
    OpenAt("C:\\Notes\\first.txt");
    CDocument* second = OpenAt("C:\\Notes\\Second.txt");
    CDocument* found = nullptr;
    EXPECT_EQ(MatchConfidence::MatchAlreadyOpen,
              docTemplate.RateMatch("c:\\notes\\SECOND.TXT", &found));
    EXPECT_EQ(second, found);
}

TEST_F(RateMatchTest, EmptyPathMatchesTheFirstUntitledDocument)
{
    OpenAt("C:\\Notes\\first.txt");
    // The first document has a path and is passed over; of the two without one, the earlier must
    // be found.
    CDocument* untitled = OpenAt("");
    OpenAt("");
    CDocument* found = nullptr;
    EXPECT_EQ(MatchConfidence::MatchAlreadyOpen, docTemplate.RateMatch("", &found));
    EXPECT_EQ(untitled, found);
}

TEST_F(RateMatchTest, TemplateStringFields)
{
    const char* expected[] = {"",     "Text", "New Folder",   "Text Document (*.txt)",
                              ".txt", "Text", "Text Document"};
    for (int i = FieldWindowTitle; i <= FieldRegistryName; ++i)
    {
        std::string text;
        // The result tells whether the field exists and not whether it has text: the window title
        // is empty and still gives true. Index 7, one past the last field, gives false.
        EXPECT_TRUE(docTemplate.GetTypeString(text, static_cast<TemplateField>(i)));
        EXPECT_EQ(expected[i], text);
    }
    std::string text;
    EXPECT_FALSE(docTemplate.GetTypeString(text, static_cast<TemplateField>(7)));
}
