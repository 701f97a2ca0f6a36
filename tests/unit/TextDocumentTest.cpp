// A text document loading and saving real files through its view's edit
// control, on both platform families: what the user sees and what lands on disk.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Platform.h"
#include "text/QuillpadDoc.h"
#include "tests/support/TestApp.h"
#include "tests/support/TextFiles.h"
#include "file/File.h"
#include "text/QuillpadView.h"
#include "base/UiConstants.h"

namespace
{
// A file whose length says one byte more than can be read: it shrank after its length was taken.
class ShrinkingFile : public CFile
{
public:
    // StreamText sizes its read by this value: for 9 bytes on disk it asks for 10, and the short
    // read raises the end-of-file error.
    DWORD Length() override { return CFile::Length() + 1; }
};

class ShrinkingFileDoc : public CQuillpadDoc
{
public:
    // On success the caller gets the heap object; when opening fails it is deleted here and the
    // caller gets null.
    CFile* OpenFileObject(const char* path, UINT flags, CFileException* error) override
    {
        auto* file = new ShrinkingFile;
        if (file->OpenPath(path, flags, error))
            return file;
        delete file;
        return nullptr;
    }
};

// Gives each test a document with a real edit control inside a hidden parent window. The test
// application and the platform flag outlive a single test, so SetUp resets the one and TearDown
// the other.
class TextDocumentTest : public testing::Test
{
protected:
    void SetUp() override
    {
        app.ResetScript();
        m_parent = CreateWindowA("STATIC", "", WS_OVERLAPPEDWINDOW, 0, 0, 600, 400, nullptr,
                                 nullptr, nullptr, nullptr);
        Attach(document);
    }
    void TearDown() override
    {
        DestroyWindow(m_parent);
        Platform().family95 = false;
    }

    void Attach(CDocument& doc)
    {
        auto* view = new CQuillpadView;
        ASSERT_TRUE(
            view->CreateEx(0, nullptr, "", VIEW_DEFAULT_STYLE, 0, 0, 600, 400, m_parent,
                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(WID_CLIENT_PANE))));
        // The documents here are fixture members or locals, so they must not delete themselves.
        doc.m_bAutoDelete = false;
        doc.AttachView(view);
    }
    static std::string Text(CDocument& doc)
    {
        auto* view = static_cast<CEditView*>(doc.FirstView());
        // The text pointer holds only while this access lives, so the result is copied into a
        // string before the access ends.
        TextAccess access(view);
        return access.Text();
    }
    static void SetText(CDocument& doc, const char* text)
    {
        SetWindowTextA(doc.FirstView()->m_hWnd, text);
    }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const RecordedMessageBox& box : app.m_boxes)
            texts.push_back(box.text);
        return texts;
    }

    CTestApp& app = CTestApp::Get();
    HWND m_parent = nullptr;
    CQuillpadDoc document;
    ScratchDirectory scratch;
};

TEST_F(TextDocumentTest, EverySampleIsSavedAsItWasLoadedOnBothFamilies)
{
    for (bool family95 : {false, true})
    {
        // The flag is read at each load and save, so the same view takes both paths: first a block
        // handed over with EM_SETHANDLE, then WM_SETTEXT on the 95 family.
        Platform().family95 = family95;
        for (const TextSample& sample : TextSamples())
        {
            std::string path = scratch.Create(sample.name, sample.bytes);
            SetText(document, ""); // as in the new view of a document being opened
            ASSERT_TRUE(document.OnOpenDocument(path.c_str())) << sample.name;
            EXPECT_FALSE(document.GetModified()) << sample.name;
            EXPECT_TRUE(Text(document) == sample.bytes) << sample.name << " shown differently";
            ASSERT_TRUE(document.OnStoreDocument(path.c_str())) << sample.name;
            EXPECT_TRUE(ReadFileBytes(path) == sample.bytes)
                << sample.name << (family95 ? " (95 family)" : "") << " saved differently";
        }
    }
    EXPECT_EQ(std::vector<std::string>{}, Messages());
}

TEST_F(TextDocumentTest, FailedLoadShowsOneMessageAndKeepsTextAndFile)
{
    struct Case
    {
        const char* what;
        // A string with its own length, because a plain C string would end at the zero byte: 6 + 1
        // + 5 = 12 bytes.
        std::string bytes;
        bool family95;
        const char* message;
    };
    const Case cases[] = {
        {"one byte over the limit", PatternText(0x100000), false, "The file is too large to open."},
        {"zero byte", std::string("before\0after", 12), false, "Failed to open document."},
        {"zero byte, 95 family", std::string("before\0after", 12), true,
         "Failed to open document."},
    };
    for (const Case& c : cases)
    {
        // Drops the message of the case before, as each case expects exactly one.
        app.ResetScript();
        Platform().family95 = c.family95;
        SetText(document, "shown before");
        std::string path = scratch.Create("failing.txt", c.bytes);
        EXPECT_FALSE(document.OnOpenDocument(path.c_str())) << c.what;
        EXPECT_EQ(std::vector<std::string>{c.message}, Messages()) << c.what;
        // The old text survives because the file is read into a separate block and checked there;
        // the control is touched only after both checks pass.
        EXPECT_EQ("shown before", Text(document)) << c.what;
        EXPECT_TRUE(ReadFileBytes(path) == c.bytes) << c.what;
    }
}

TEST_F(TextDocumentTest, FileThatShrankWhileBeingReadHasAnUnexpectedFormat)
{
    ShrinkingFileDoc shrinking;
    Attach(shrinking);
    SetText(shrinking, "shown before");
    std::string path = scratch.Create("shrinking.txt", "some text");
    EXPECT_FALSE(shrinking.OnOpenDocument(path.c_str()));
    EXPECT_EQ(std::vector<std::string>{"Unexpected file format."}, Messages());
    EXPECT_EQ("shown before", Text(shrinking));
}

TEST_F(TextDocumentTest, FailedSaveKeepsTheModifiedFlagAndTheFile)
{
    std::string path = scratch.Create("locked.txt", "on disk");
    // Makes opening for writing fail with access denied, while the file can still be read back
    // below.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
    SetText(document, "typed");
    document.SetModified(true);
    EXPECT_FALSE(document.OnStoreDocument(path.c_str()));
    EXPECT_EQ(std::vector<std::string>{"Access to " + path + " was denied."}, Messages());
    EXPECT_TRUE(document.GetModified());
    EXPECT_EQ("on disk", ReadFileBytes(path));
}
} // namespace

TEST_F(TextDocumentTest, AReadInsideAnotherSharesItAndTheNextReadSeesNewText)
{
    auto* view = static_cast<CEditView*>(document.FirstView());
    SetText(document, "first");
    {
        TextAccess outer(view);
        // TextLength opens an access of its own inside the outer one, and its measured length is
        // kept until the outermost access ends.
        EXPECT_EQ(5u, view->TextLength());
        {
            TextAccess inner(view);
            // Both sides are char pointers, so this compares addresses: the nested access must
            // return the very same buffer, not an equal copy.
            EXPECT_EQ(outer.Text(), inner.Text());
        }
        EXPECT_STREQ("first", outer.Text()) << "the inner read ended the outer one";
    }
    // The outer access has ended by now, so the next one fetches the text afresh and measures it
    // again: 11 characters instead of the remembered 5.
    SetText(document, "second text");
    EXPECT_EQ(11u, view->TextLength());
    EXPECT_EQ("second text", Text(document));
}
