/*
 * Registers file types in the real HKEY_CLASSES_ROOT and compares the resulting keys as sorted
 * rows of text; a separate test checks the parser of the commands the shell sends. UseTemplate
 * clears old keys, then adds a renamed template to the list that Register and Unregister pass to
 * ShellIntegration. TearDown reads the names back from that list to delete the keys, then frees
 * the templates. A test that plants an earlier owner must do so between UseTemplate and Register,
 * because UseTemplate deletes the extension's key.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/CommandLineInfo.h"
#include "app/RegistryKey.h"
#include "app/ShellIntegration.h"
#include "doc/DocTemplate.h"
#include "res/Resource.h"

namespace
{
// Registry key names have at most 255 characters, so this leaves room for the nul.
constexpr int STRING_BUFFER = 256;
// Has to hold the longest value a test stores, the 600 characters given to an unreadable owner
// below, or ListTree would stop before showing it.
constexpr DWORD VALUE_BUFFER = 2048;

// The program's own template strings with the type and extension renamed, so
// that cases running at the same time, and Quillpad itself, never share keys.
class CRenamedTextTemplate : public CDocTemplate
{
public:
    // Rebuilds the newline-separated template string with two fields replaced. For "QpRows" and
    // ".qprows" the registry name stays "Text Document", which the tests expect as the type's
    // default value.
    CRenamedTextTemplate(const std::string& type, const std::string& extension)
        : CDocTemplate(RES_TEXT_TYPE, nullptr, nullptr, nullptr)
    {
        // Has to come first: it fills m_strDocStrings, which the next line splits.
        LoadResources();
        std::vector<std::string> fields = SplitFields(m_strDocStrings);
        // Cuts or pads the list so that the registry name is its last field, whatever the resource
        // holds.
        fields.resize(FieldRegistryName + 1);
        fields[FieldFilterExtension] = extension;
        fields[FieldRegistryId] = type;
        m_strDocStrings.clear();
        // The newline goes between fields only; one in front would shift each field by one place.
        for (size_t i = 0; i < fields.size(); ++i)
            m_strDocStrings += (i ? "\n" : "") + fields[i];
    }

    // The template only lends its strings to the registration, so it never holds or opens a
    // document.
    size_t DocumentCount() const override { return 0; }
    CDocument* DocumentAt(size_t) const override { return nullptr; }
    CDocument* OpenDocument(const char*, bool) override { return nullptr; }
    void AssignUntitledTitle(CDocument*) override {}

private:
    static std::vector<std::string> SplitFields(const std::string& text)
    {
        // Starting with one empty field keeps a leading newline meaningful: "\nText" gives "" and
        // "Text". Empty fields are kept, since a field is known by its position.
        std::vector<std::string> fields(1);
        for (char c : text)
        {
            if (c == '\n')
                fields.emplace_back();
            else
                fields.back().push_back(c);
        }
        return fields;
    }
};

// The result is dropped because the key is often not there.
void DeleteClassesTree(const std::string& key)
{
    DeleteKeyTree(HKEY_CLASSES_ROOT, key.c_str());
}

// RegSetValueA creates a missing key and sets its unnamed value, so this can plant an extension
// key or a subkey such as ShellNew.
void SetClassesDefault(const std::string& key, const std::string& text)
{
    RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, text.c_str(),
                 static_cast<DWORD>(text.size()));
}

bool ClassesKeyExists(const std::string& key)
{
    RegistryKey opened;
    return RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, opened.Receive()) ==
           ERROR_SUCCESS;
}

// "key = text" for every value below key, subkeys depth first, "(default)" for
// the unnamed value; REG_SZ only, anything else shows its type.
void ListTree(HKEY parent, const std::string& key, const std::string& path,
              std::vector<std::string>& lines)
{
    // A key that cannot be opened adds no rows, so a missing tree lists as empty.
    RegistryKey opened;
    if (RegOpenKeyExA(parent, key.c_str(), 0, KEY_READ, opened.Receive()) != ERROR_SUCCESS)
        return;
    for (DWORD i = 0;; ++i)
    {
        char name[STRING_BUFFER];
        // Both sizes are input and output, so they start from the full buffer again for each
        // value.
        DWORD nameSize = sizeof name;
        char data[VALUE_BUFFER] = "";
        // The buffer is zeroed and its last byte held back, which ends text that was stored
        // without a nul.
        DWORD dataSize = sizeof data - 1;
        DWORD type = REG_NONE;
        if (RegEnumValueA(opened.Get(), i, name, &nameSize, nullptr, &type,
                          reinterpret_cast<BYTE*>(data), &dataSize) != ERROR_SUCCESS)
            break;
        std::string shown = type == REG_SZ ? data : "type " + std::to_string(type);
        // After the call nameSize is the length of the name, and 0 marks the unnamed value. A row
        // then reads "QpRows (default) = Text Document".
        lines.push_back(path + " " + (nameSize ? name : "(default)") + " = " + shown);
    }
    for (DWORD i = 0;; ++i)
    {
        char name[STRING_BUFFER];
        DWORD nameSize = sizeof name;
        if (RegEnumKeyExA(opened.Get(), i, name, &nameSize, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        // The subkey is opened by its own name relative to this key, while path carries the full
        // name for the rows.
        ListTree(opened.Get(), name, path + "\\" + name, lines);
    }
}

std::vector<std::string> ClassesTree(const std::string& key)
{
    std::vector<std::string> lines;
    ListTree(HKEY_CLASSES_ROOT, key, key, lines);
    // Sorting frees the expected tables from the registry's enumeration order. A space sorts
    // before a backslash, so a key's own values come before those of its subkeys.
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::string ShortProgramPath()
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    char shortPath[MAX_PATH];
    // GetShortPathNameA returns 0 on failure, and the long path is used then. The expected rows
    // need the same form of the path as the registration writes.
    return GetShortPathNameA(path, shortPath, MAX_PATH) ? shortPath : path;
}

// One renamed template per case; its keys are removed before and after.
class ShellRegistrationTest : public testing::Test
{
protected:
    // Adds a template that the fixture owns until TearDown. Several may be added, and their order
    // decides the icon number each one gets.
    CRenamedTextTemplate& UseTemplate(const std::string& type, const std::string& extension)
    {
        // Removes what an interrupted run may have left, so that the extension starts without an
        // owner.
        Forget(type, extension);
        m_templates.push_back(new CRenamedTextTemplate(type, extension));
        return *static_cast<CRenamedTextTemplate*>(m_templates.back());
    }
    void Register() { ShellIntegration::RegisterFileTypes(m_templates, true); }
    void Unregister() { ShellIntegration::UnregisterFileTypes(m_templates); }

    void TearDown() override
    {
        for (CDocTemplate* docTemplate : m_templates)
        {
            // The names come from the template itself, so they must be read before it is deleted.
            Forget(docTemplate->FieldText(FieldRegistryId),
                   docTemplate->FieldText(FieldFilterExtension));
            delete docTemplate;
        }
    }

    std::vector<CDocTemplate*> m_templates;

private:
    static void Forget(const std::string& type, const std::string& extension)
    {
        DeleteClassesTree(type);
        DeleteClassesTree(extension);
    }
};
} // namespace

TEST_F(ShellRegistrationTest, TextTemplateRegistersEveryVerbByDdeAndTakesAFreeExtension)
{
    UseTemplate("QpRows", ".qprows");
    Register();

    const std::string P = ShortProgramPath();
    // Listed in sorted order to match ClassesTree. Each verb has a command that starts the program
    // with /dde and a ddeexec text in which the shell fills in the file and, for printto, the
    // printer, driver and port. ParseShellCommand takes these same three forms apart.
    const std::vector<std::string> typeRows = {
        "QpRows (default) = Text Document",
        "QpRows\\DefaultIcon (default) = " + P + ",1",
        "QpRows\\shell\\open\\command (default) = " + P + " /dde",
        "QpRows\\shell\\open\\ddeexec (default) = [open(\"%1\")]",
        "QpRows\\shell\\print\\command (default) = " + P + " /dde",
        "QpRows\\shell\\print\\ddeexec (default) = [print(\"%1\")]",
        "QpRows\\shell\\printto\\command (default) = " + P + " /dde",
        "QpRows\\shell\\printto\\ddeexec (default) = [printto(\"%1\",\"%2\",\"%3\",\"%4\")]",
    };
    const std::vector<std::string> extensionRows = {
        ".qprows (default) = QpRows",
        ".qprows\\ShellNew NullFile = ",
    };
    EXPECT_EQ(ClassesTree("QpRows"), typeRows);
    EXPECT_EQ(ClassesTree(".qprows"), extensionRows);
}

// Template n's icon is the program's icon n when its file holds one, else icon 0.
TEST_F(ShellRegistrationTest, EachTemplateNamesItsOwnIconWhileTheProgramHasOne)
{
    const char* types[] = {"QpIconOne", "QpIconTwo", "QpIconThree"};
    for (const char* type : types)
        UseTemplate(type, std::string(".") + type);
    Register();

    const std::string P = ShortProgramPath();
    // n counts templates from 1, as the icon numbers do, while types is indexed from 0.
    for (UINT n = 1; n <= 3; ++n)
    {
        HICON icon = ExtractIconA(GetModuleHandleA(nullptr), P.c_str(), n);
        // ExtractIconA returns null when there is no such icon and 1 when the file cannot hold
        // icons, so only larger values are handles to destroy.
        bool inFile = reinterpret_cast<UINT_PTR>(icon) > 1;
        if (inFile)
            DestroyIcon(icon);
        std::string key = std::string(types[n - 1]) + "\\DefaultIcon";
        // In a program with icons 0 and 1 only, the first template would get ",1" and the second
        // and third ",0".
        EXPECT_EQ(std::vector<std::string>{key + " (default) = " + P + "," +
                                           std::to_string(inFile ? n : 0)},
                  ClassesTree(key))
            << n;
    }
}

struct ExtensionCase
{
    const char* name;
    const char* type;
    const char* extension;
    const char* ownerBefore; // nullptr: no key at all
    // Whether Register is expected to make the extension point to the type.
    bool taken;
};

void PrintTo(const ExtensionCase& c, std::ostream* out)
{
    *out << c.name;
}

class ExtensionOwnerTest : public ShellRegistrationTest,
                           public testing::WithParamInterface<ExtensionCase>
{
};

TEST_P(ExtensionOwnerTest, TypeIsAlwaysRegisteredTheExtensionOnlyWhenFreeOrOurs)
{
    const ExtensionCase& c = GetParam();
    UseTemplate(c.type, c.extension);
    // An empty owner still creates the key, which differs from nullptr, where no key exists. Both
    // count as free.
    if (c.ownerBefore)
        SetClassesDefault(c.extension, c.ownerBefore);

    Register();

    // The type's own keys are expected whoever owns the extension.
    EXPECT_TRUE(ClassesKeyExists(std::string(c.type) + "\\shell\\printto\\ddeexec"));
    std::vector<std::string> expected;
    if (c.taken)
        expected = {std::string(c.extension) + " (default) = " + c.type,
                    std::string(c.extension) + "\\ShellNew NullFile = "};
    else
        expected = {std::string(c.extension) + " (default) = " + c.ownerBefore};
    EXPECT_EQ(ClassesTree(c.extension), expected);
}

// The last argument names each instance after its case, so the names must be unique and made of
// characters that a test name allows.
INSTANTIATE_TEST_SUITE_P(
    Owners, ExtensionOwnerTest,
    testing::Values(ExtensionCase{"Unassociated", "QpFree", ".qpfree", nullptr, true},
                    ExtensionCase{"EmptyAssociation", "QpEmpty", ".qpempty", "", true},
                    ExtensionCase{"AlreadyOurs", "QpOurs", ".qpours", "QpOurs", true},
                    ExtensionCase{"OwnedByAnotherType", "QpOwned", ".qpowned", "txtfile", false}),
    [](const testing::TestParamInfo<ExtensionCase>& info) { return info.param.name; });

TEST_F(ShellRegistrationTest, UnregisterRemovesTheTypeAndOwnExtensionButNotAForeignOne)
{
    UseTemplate("QpGone", ".qpgone");
    UseTemplate("QpKept", ".qpkept");
    // Planted after UseTemplate, which would delete it, and before Register, which has to find the
    // extension taken.
    SetClassesDefault(".qpkept", "txtfile");
    SetClassesDefault(".qpkept\\ShellNew", "theirs");
    Register();
    // Proves that the keys existed, so their absence later is due to Unregister.
    ASSERT_TRUE(ClassesKeyExists("QpGone\\shell\\open\\ddeexec"));
    ASSERT_TRUE(ClassesKeyExists(".qpgone\\ShellNew"));

    Unregister();

    EXPECT_FALSE(ClassesKeyExists("QpGone"));
    EXPECT_FALSE(ClassesKeyExists(".qpgone"));
    // The type is removed even though its extension belongs to another type and stays.
    EXPECT_FALSE(ClassesKeyExists("QpKept"));
    const std::vector<std::string> foreign = {".qpkept (default) = txtfile",
                                              ".qpkept\\ShellNew (default) = theirs"};
    EXPECT_EQ(ClassesTree(".qpkept"), foreign);
}

// A default value the program cannot read (longer than its buffer, or not text)
// names someone else's type: neither a start nor an unregister touches it.
TEST_F(ShellRegistrationTest, AnExtensionWhoseOwnerCannotBeReadIsLeftAlone)
{
    struct Odd
    {
        DWORD type;
        std::string data;
    };
    // The first is text of 601 bytes with its nul. The last two hold the type's own name "QpOdd"
    // but not as REG_SZ, so code that looked at the bytes without the type would take the
    // extension for its own.
    const Odd odd[] = {{REG_SZ, std::string(600, 'x') + '\0'},
                       {REG_DWORD, std::string(4, '\1')},
                       {REG_BINARY, "QpOdd"},
                       {REG_MULTI_SZ, std::string("QpOdd\0\0", 7)}};
    UseTemplate("QpOdd", ".qpodd");
    for (const Odd& value : odd)
    {
        // Each pass starts from a missing key, so no value from the previous pass remains.
        DeleteClassesTree(".qpodd");
        {
            // The inner block ends the key object's life before the tree is listed and Register
            // runs.
            RegistryKey key;
            ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyA(HKEY_CLASSES_ROOT, ".qpodd", key.Receive()));
            // SetClassesDefault can write only REG_SZ, so the odd types are set here; the null
            // name means the default value.
            RegSetValueExA(key.Get(), nullptr, 0, value.type,
                           reinterpret_cast<const BYTE*>(value.data.data()),
                           static_cast<DWORD>(value.data.size()));
        }
        // For a value that is not text the row shows its type number, such as ".qpodd (default) =
        // type 4" for REG_DWORD.
        const std::vector<std::string> before = ClassesTree(".qpodd");

        Register();
        EXPECT_EQ(ClassesTree(".qpodd"), before) << value.type;
        Unregister();
        EXPECT_EQ(ClassesTree(".qpodd"), before) << value.type;
    }
}

// A shell command and what the parser should make of it. The four texts are compared only when
// parsed is true.
struct CommandCase
{
    const char* command;
    bool parsed;
    StartupCommand kind;
    const char* file;
    const char* printer;
    const char* driver;
    const char* port;
};

TEST(ShellCommandParserTest, SplitsTheThreeFormsAndRejectsEverythingElse)
{
    const StartupCommand OPEN = StartupCommand::StartOpen;
    const StartupCommand PRINT = StartupCommand::StartPrint;
    const StartupCommand PRINT_TO = StartupCommand::StartPrintTo;
    // The kind a request must have after a rejected command.
    const StartupCommand UNPARSED = StartupCommand::StartDde;
    // The cases fix the grammar: the form starts at the first character and its verb is lower
    // case, the file name is quoted and not empty, and the next quote ends it, so "a"b.txt" gives
    // a. Text after a complete open form is ignored. A printto needs four quoted arguments with no
    // space after the commas, and a missing closing part rejects the command.
    const CommandCase cases[] = {
        {"[open(\"C:\\Notes\\a.txt\")]", true, OPEN, "C:\\Notes\\a.txt", "", "", ""},
        {"[open(\"Z:\\My Notes\\b c.txt\")]", true, OPEN, "Z:\\My Notes\\b c.txt", "", "", ""},
        {"[open(\"a.txt\")] and more", true, OPEN, "a.txt", "", "", ""},
        {"[open(\"a\"b.txt\")]", true, OPEN, "a", "", "", ""},
        {"[print(\"C:\\a.txt\")]", true, PRINT, "C:\\a.txt", "", "", ""},
        {"[printto(\"C:\\a.txt\",\"PDF\",\"wineps.drv\",\"CUPS:PDF\")]", true, PRINT_TO,
         "C:\\a.txt", "PDF", "wineps.drv", "CUPS:PDF"},
        {"[printto(\"C:\\a.txt\",\"PDF\",\"wineps.drv\")]", false, UNPARSED, "", "", "", ""},
        {"[printto(\"C:\\a.txt\",\"PDF\",\"wineps.drv\",\"CUPS:PDF", false, UNPARSED, "", "", "",
         ""},
        {"[printto(\"C:\\a.txt\", \"PDF\",\"wineps.drv\",\"CUPS:PDF\")]", false, UNPARSED, "", "",
         "", ""},
        {"[printto(\"C:\\a.txt\")]", false, UNPARSED, "", "", "", ""},
        {"[open(\"a.txt", false, UNPARSED, "", "", "", ""},
        {"[open(\"\")]", false, UNPARSED, "", "", "", ""},
        {"[open(a.txt)]", false, UNPARSED, "", "", "", ""},
        {"[OPEN(\"a.txt\")]", false, UNPARSED, "", "", "", ""},
        {" [open(\"a.txt\")]", false, UNPARSED, "", "", "", ""},
        {"[new(\"a.txt\")]", false, UNPARSED, "", "", "", ""},
        {"", false, UNPARSED, "", "", "", ""},
        {nullptr, false, UNPARSED, "", "", "", ""},
    };
    for (const CommandCase& c : cases)
    {
        // Names the failing command in messages; the null case needs a text of its own.
        SCOPED_TRACE(c.command ? c.command : "(null)");
        // A new request for each case, so no field is carried over from the one before.
        CCommandLineInfo request;
        EXPECT_EQ(ShellIntegration::ParseShellCommand(c.command, request), c.parsed);
        EXPECT_EQ(request.m_nStartupCommand, c.kind);
        if (!c.parsed)
            continue;
        EXPECT_EQ(request.m_strFile, c.file);
        EXPECT_EQ(request.m_strPrinter, c.printer);
        EXPECT_EQ(request.m_strDriver, c.driver);
        EXPECT_EQ(request.m_strPort, c.port);
    }
}
