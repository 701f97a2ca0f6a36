// Quillpad as it ships: the version Explorer shows, and the Windows installer
// that puts it into Program Files and takes it away again, never while Quillpad
// runs.

#include "E2eFixture.h"

#include <shlobj.h>

#include <memory>

#ifndef QUILLPAD_SETUP_PATH
// The default lets the suite build when the build configuration passes no path to the setup
// program.
#define QUILLPAD_SETUP_PATH ""
#endif

namespace e2e
{
namespace
{

constexpr const char* kUninstallKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quillpad";
// In milliseconds. It bounds a single program run in runToEnd as well as the wait in uninstall for
// the uninstaller's copy to finish.
constexpr DWORD kInstallerTimeout = 20000;
constexpr DWORD kPollInterval = 20;
// The setup program's and the uninstaller's exit code while Quillpad runs.
constexpr DWORD kExitQuillpadRuns = 2;

// Looks a name up in the string table of block 040904E4 only, so a string stored under another
// language and code page counts as missing. The "(missing)" result then shows up in the failed
// comparison.
std::string versionString(const std::vector<char>& info, const std::string& name)
{
    char* text = nullptr;
    UINT length = 0;
    const std::string path = "\\StringFileInfo\\040904E4\\" + name;
    if (!VerQueryValueA(info.data(), path.c_str(), reinterpret_cast<void**>(&text), &length))
        return "(missing)";
    // The length counts the terminating null, which is dropped here: "Quillpad" is reported as 9
    // and copied as 8 characters. A length of 0 must not be reduced, since it is unsigned and
    // would wrap.
    return std::string(text, length ? length - 1 : 0);
}

TEST(ProgramVersion, ExplorerShowsTheProductItsVersionAndItsAuthors)
{
    const std::string exe = defaultExePath();
    DWORD unused = 0;
    // The size is 0 when the file has no version resource, so the empty vector is the sign of
    // failure that the next line tests before the buffer is used.
    std::vector<char> info(GetFileVersionInfoSizeA(exe.c_str(), &unused));
    ASSERT_FALSE(info.empty()) << exe << " has no version resource";
    ASSERT_TRUE(GetFileVersionInfoA(exe.c_str(), 0, static_cast<DWORD>(info.size()), info.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The root block yields a pointer into info, not a copy, so info must stay alive and unchanged
    // while fixed is read.
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(0, 2));
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(0, 2));
    EXPECT_EQ(versionString(info, "ProductName"), "Quillpad");
    EXPECT_EQ(versionString(info, "ProductVersion"), "2.0.0.0");
    EXPECT_EQ(versionString(info, "FileVersion"), "2.0.0.0");
    EXPECT_EQ(versionString(info, "FileDescription"), "Quillpad plain-text editor");
    EXPECT_EQ(versionString(info, "LegalCopyright"), "Copyright 2026 The Quillpad authors");
}

// A program's file (by default Quillpad's) loaded for its resources only.
class ProgramResources
{
public:
    // Loading as a data file runs no code of the program and resolves no imports. A failed load
    // leaves a null module, so callers test module() before they ask for resources.
    explicit ProgramResources(const std::string& path = defaultExePath())
        : m_module(LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE))
    {
    }
    ~ProgramResources()
    {
        if (m_module)
            FreeLibrary(m_module);
    }
    // A copy would free the same module a second time in its destructor.
    ProgramResources(const ProgramResources&) = delete;
    ProgramResources& operator=(const ProgramResources&) = delete;

    HMODULE module() const { return m_module; }

    // "<width>x<height>x<bits>" for every image of an icon group, in file order.
    std::vector<std::string> iconImages(int id) const
    {
        std::vector<std::string> images;
        for (const GroupEntry& entry : groupEntries(id))
            images.push_back(std::to_string(entry.width) + "x" + std::to_string(entry.height) +
                             "x" + std::to_string(entry.bits));
        return images;
    }

    // "<width>: <how its edge is drawn>" for every true-colour image of an icon group.
    std::vector<std::string> trueColourEdges(int id) const
    {
        std::vector<std::string> edges;
        for (const GroupEntry& entry : groupEntries(id))
            if (entry.bits == 32)
                edges.push_back(std::to_string(entry.width) + ": " + edgeOf(entry));
        return edges;
    }

    // A resource's bytes as text; empty when it is missing.
    std::string text(int id, LPCSTR type) const
    {
        DWORD size = 0;
        const BYTE* data = resource(id, type, &size);
        return data ? std::string(reinterpret_cast<const char*>(data), size) : std::string();
    }

private:
    // One decoded entry of an icon group. The group only describes its images; the pixels lie in a
    // separate resource that imageId names.
    struct GroupEntry
    {
        int width;
        int height;
        WORD bits;
        WORD imageId;
    };

    // The pointer leads into the loaded module and is valid only while this object lives; nothing
    // has to be freed. When the resource is missing, *size stays untouched, which is why callers
    // set it to 0 first. With a null module FindResourceA would search the test program itself.
    const BYTE* resource(int id, LPCSTR type, DWORD* size = nullptr) const
    {
        HRSRC found = FindResourceA(m_module, MAKEINTRESOURCEA(id), type);
        if (!found)
            return nullptr;
        if (size)
            *size = SizeofResource(m_module, found);
        return static_cast<const BYTE*>(LockResource(LoadResource(m_module, found)));
    }

    std::vector<GroupEntry> groupEntries(int id) const
    {
        std::vector<GroupEntry> entries;
        // Type 14 is RT_GROUP_ICON. A missing group gives an empty list, which then differs from
        // the expected sizes.
        const BYTE* group = resource(id, MAKEINTRESOURCEA(14));
        if (!group)
            return entries;
        // The group header is three WORDs: reserved, type and the number of images, so the count
        // lies at offset 4.
        const WORD count = *reinterpret_cast<const WORD*>(group + 4);
        // Entries in a resource take 14 bytes, not the 16 of an .ico file, because they end in a
        // WORD resource id instead of a DWORD file offset. The entry with index 2 starts at 6 + 2
        // * 14 = 34.
        constexpr size_t kHeaderSize = 6, kEntrySize = 14;
        for (WORD i = 0; i < count; ++i)
        {
            const BYTE* entry = group + kHeaderSize + i * kEntrySize;
            // Width and height are single bytes that cannot hold 256, so the format stores 0 for
            // that size.
            entries.push_back({entry[0] ? entry[0] : 256, entry[1] ? entry[1] : 256,
                               *reinterpret_cast<const WORD*>(entry + 6),
                               *reinterpret_cast<const WORD*>(entry + 12)});
        }
        return entries;
    }

    // "PNG with alpha" for a PNG image; for a bitmap, which alpha values its pixels
    // use: "clear", "partial" and "opaque" as present.
    std::string edgeOf(const GroupEntry& entry) const
    {
        DWORD size = 0;
        // Type 3 is RT_ICON, the single image that a group entry refers to.
        const BYTE* image = resource(entry.imageId, MAKEINTRESOURCEA(3), &size);
        constexpr BYTE kPngSignature[] = {0x89, 'P', 'N', 'G'};
        // The colour type follows the 8-byte signature, the 8 bytes of the IHDR chunk's length and
        // type, 4 bytes each of width and height, and 1 byte of bit depth: 8 + 8 + 4 + 4 + 1 = 25.
        constexpr size_t kPngColourTypeOffset = 25;
        constexpr BYTE kPngRgba = 6;
        if (!image)
            return "missing";
        if (size > kPngColourTypeOffset && memcmp(image, kPngSignature, 4) == 0)
            return image[kPngColourTypeOffset] == kPngRgba ? "PNG with alpha" : "PNG without alpha";
        const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(image);
        // The entry's height is used because biHeight in an icon bitmap counts the colour rows and
        // the mask rows together, which doubles it.
        const size_t pixels = size_t(entry.width) * entry.height;
        // The size test keeps the loop below inside the resource. A 16 x 16 image with a 40-byte
        // header needs at least 40 + 256 * 4 = 1064 bytes; the mask that follows is not looked at.
        if (header->biBitCount != 32 || size < header->biSize + pixels * 4)
            return "not 32-bit";
        bool clear = false, partial = false, opaque = false;
        for (size_t i = 0; i < pixels; ++i)
        {
            // Pixels are stored as blue, green, red, alpha, so alpha is the fourth byte. Row order
            // does not matter, as only the presence of values is recorded.
            const BYTE alpha = image[header->biSize + i * 4 + 3];
            clear |= alpha == 0;
            opaque |= alpha == 255;
            partial |= alpha != 0 && alpha != 255;
        }
        // The names are joined in a fixed order whatever order the pixels had, so a smooth edge
        // reads "clear partial opaque". An image with only fully clear and fully opaque pixels
        // gives "clear opaque".
        std::string edge;
        for (auto [present, name] :
             {std::pair{clear, "clear"}, {partial, "partial"}, {opaque, "opaque"}})
            if (present)
                edge += edge.empty() ? name : std::string(" ") + name;
        return edge;
    }

    HMODULE m_module;
};

TEST(ProgramIcons, BothIconsHoldEverySizeInTrueColourWithSmoothEdgesAndTwoInSixteenColours)
{
    ProgramResources program;
    ASSERT_TRUE(program.module()) << defaultExePath();
    // The comparison is sensitive to order: the list must follow the order of the images within
    // the icon group, so rearranging the icon's images fails the test too.
    const std::vector<std::string> sizes = {"32x32x4",  "16x16x4",   "16x16x32", "20x20x32",
                                            "24x24x32", "32x32x32",  "40x40x32", "48x48x32",
                                            "64x64x32", "256x256x32"};
    // Edges are expected for the 32-bit images only, in the same order as above. The sizes up to
    // 64 must be bitmaps using all three kinds of alpha, and 256 must be a PNG.
    std::vector<std::string> smooth;
    for (int size : {16, 20, 24, 32, 40, 48, 64})
        smooth.push_back(std::to_string(size) + ": clear partial opaque");
    smooth.push_back("256: PNG with alpha");
    for (int id : {128, 129})
    {
        EXPECT_EQ(program.iconImages(id), sizes) << "icon " << id;
        EXPECT_EQ(program.trueColourEdges(id), smooth) << "icon " << id;
        // Loading through Windows shows that the large image can really be decoded, which the
        // resource bytes alone do not prove. Without LR_SHARED the icon belongs to the test and
        // has to be destroyed.
        HICON large = static_cast<HICON>(
            LoadImageA(program.module(), MAKEINTRESOURCEA(id), IMAGE_ICON, 256, 256, 0));
        ASSERT_TRUE(large) << "icon " << id << " at 256 x 256";
        ICONINFO info = {};
        ASSERT_TRUE(GetIconInfo(large, &info));
        BITMAP colour = {};
        GetObjectA(info.hbmColor, sizeof colour, &colour);
        EXPECT_EQ(colour.bmWidth, 256);
        EXPECT_EQ(colour.bmBitsPixel, 32);
        // GetIconInfo makes new bitmaps for colour and mask that the caller owns, apart from the
        // icon itself.
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(large);
    }
}

TEST(SetupIcon, TheSetupProgramShowsQuillpadsIcon)
{
    if (!*QUILLPAD_SETUP_PATH)
        GTEST_SKIP() << "makensis was not found when the build was configured, so there is "
                        "no installer to test (Debian: apt-get install nsis)";
    // The icon group the NSIS stub carries.
    constexpr int kSetupIcon = 103;
    ProgramResources setup(toWindowsPath(QUILLPAD_SETUP_PATH));
    ASSERT_TRUE(setup.module()) << QUILLPAD_SETUP_PATH;
    // This compares sizes, colour depths and their order, not the pixels.
    EXPECT_EQ(setup.iconImages(kSetupIcon), ProgramResources().iconImages(128));
}

TEST(ProgramManifest, DeclaresSystemDpiAwarenessAndNoCommonControlsVersionSix)
{
    ProgramResources program;
    ASSERT_TRUE(program.module()) << defaultExePath();
    const std::string manifest = program.text(1, MAKEINTRESOURCEA(24));
    // This check also covers a missing manifest: text() would then return an empty string, with
    // which the two checks for absence below would pass.
    EXPECT_NE(manifest.find("<dpiAware>true</dpiAware>"), std::string::npos) << manifest;
    EXPECT_EQ(manifest.find("dpiAwareness"), std::string::npos) << "per-monitor awareness";
    EXPECT_EQ(manifest.find("Common-Controls"), std::string::npos) << manifest;
}

std::string folderPath(int csidl)
{
    char path[MAX_PATH] = "";
    SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

// True for folders as well as files, which the tests rely on when they check the installation
// folder.
bool fileExists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool keyExists(HKEY root, const std::string& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// The default value of a key, or "(none)".
std::string defaultValue(HKEY root, const std::string& path)
{
    char text[520] = "";
    LONG size = sizeof text;
    return RegQueryValueA(root, path.c_str(), text, &size) == ERROR_SUCCESS ? text : "(none)";
}

// Gives "(none)" not only for a missing value but also for one that is not REG_SZ or does not fit
// the buffer.
std::string stringValue(HKEY root, const std::string& path, const std::string& name)
{
    char text[520] = "";
    DWORD size = sizeof text;
    return RegGetValueA(root, path.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, text, &size) ==
                   ERROR_SUCCESS
               ? text
               : "(none)";
}

// Runs a command line to its end; returns its exit code.
DWORD runToEnd(const std::string& commandLine)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    // CreateProcess takes a writable command line, so it gets a null-terminated copy instead of
    // the string's own characters.
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info))
        throw DriverError("cannot start " + commandLine);
    // Closes the process handle on every way out, including the throw after a timeout.
    std::unique_ptr<void, decltype(&CloseHandle)> process(info.hProcess, CloseHandle);
    CloseHandle(info.hThread);
    if (WaitForSingleObject(info.hProcess, kInstallerTimeout) != WAIT_OBJECT_0)
    {
        // A program that hangs is ended before the throw, so that it does not run on into later
        // tests.
        TerminateProcess(info.hProcess, 1);
        throw DriverError(commandLine + " still runs after " + std::to_string(kInstallerTimeout) +
                          " ms");
    }
    DWORD code = 1;
    GetExitCodeProcess(info.hProcess, &code);
    return code;
}

// A missing value reads as 0, the same as a stored 0.
DWORD dwordValue(HKEY root, const std::string& path, const std::string& name)
{
    DWORD value = 0;
    DWORD size = sizeof value;
    return RegGetValueA(root, path.c_str(), name.c_str(), RRF_RT_REG_DWORD, nullptr, &value,
                        &size) == ERROR_SUCCESS
               ? value
               : 0;
}

// Falls back to the given path when there is no short form to be had. The file must exist at the
// time of the call, since GetShortPathNameA fails otherwise.
std::string shortPath(const std::string& path)
{
    char shortened[MAX_PATH] = "";
    return GetShortPathNameA(path.c_str(), shortened, MAX_PATH) ? shortened : path;
}

class InstallerTest : public QuillpadTest
{
protected:
    void SetUp() override
    {
        if (!*QUILLPAD_SETUP_PATH)
            GTEST_SKIP() << "makensis was not found when the build was configured, so there is "
                            "no installer to test (Debian: apt-get install nsis)";
        QuillpadTest::SetUp();
    }

    // The options are appended as they are, so they must begin with a space. NSIS wants /D= last
    // and without quotes, even for a folder whose name has spaces.
    DWORD install(const std::string& options = "")
    {
        return runToEnd("\"" + toWindowsPath(QUILLPAD_SETUP_PATH) + "\" /S" + options);
    }

    // The uninstaller hands over to a copy of itself in %TEMP% and returns at once;
    // the uninstall entry is the last thing that copy removes, and its folder goes
    // once the copy has ended.
    void uninstall(const std::string& from)
    {
        // A failed assertion leaves only this helper, not the test that called it, so the caller's
        // checks still run.
        ASSERT_EQ(runToEnd("\"" + from + "\\Uninstall.exe\" /S"), 0u);
        const DWORD started = GetTickCount();
        // Both conditions are needed: the registry entry can be gone while the copy still runs
        // from its folder. Anything else in %TEMP% that matches the pattern holds up the loop too,
        // until the time limit.
        while (keyExists(HKEY_LOCAL_MACHINE, kUninstallKey) || !uninstallerCopies().empty())
        {
            // The unsigned difference stays right even when the tick count wraps around to 0
            // during the wait.
            ASSERT_LT(GetTickCount() - started, kInstallerTimeout)
                << "the uninstaller did not finish; left in %TEMP%: " << uninstallerCopies();
            Sleep(kPollInterval);
        }
    }

    // The names of what the uninstaller's copies left in %TEMP%, one a line.
    static std::string uninstallerCopies()
    {
        char temp[MAX_PATH] = "";
        GetTempPathA(MAX_PATH, temp);
        std::string names;
        WIN32_FIND_DATAA found = {};
        // GetTempPathA ends its result with a backslash, so the pattern can be joined straight on.
        HANDLE search = FindFirstFileA((std::string(temp) + "~nsu*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return names;
        do
            names += std::string(found.cFileName) + "\n";
        while (FindNextFileA(search, &found));
        FindClose(search);
        return names;
    }

    // Members are initialised in the order of their declaration, so folder has to stay ahead of
    // program and uninstaller, which are built from it.
    const std::string folder = folderPath(CSIDL_PROGRAM_FILES) + "\\Quillpad";
    const std::string program = folder + "\\Quillpad.exe";
    const std::string uninstaller = folder + "\\Uninstall.exe";
    const std::string shortcut = folderPath(CSIDL_COMMON_PROGRAMS) + "\\Quillpad.lnk";
};

TEST_F(InstallerTest, InstallsSilentlyRegistersWhenStartedAndUninstallsWithoutATrace)
{
    // Stops before an installation that is already there gets overwritten and then removed by this
    // test.
    ASSERT_FALSE(fileExists(folder)) << "installed before the case began";

    ASSERT_EQ(install(), 0u);
    EXPECT_TRUE(fileExists(program));
    EXPECT_TRUE(fileExists(folder + "\\README.txt"));
    EXPECT_TRUE(fileExists(folder + "\\LICENSE"));
    WIN32_FILE_ATTRIBUTE_DATA exe = {};
    ASSERT_TRUE(GetFileAttributesExA(program.c_str(), GetFileExInfoStandard, &exe));
    // EstimatedSize is in kilobytes and must cover at least the program: 300000 bytes, for
    // example, call for 292 or more.
    EXPECT_GE(dwordValue(HKEY_LOCAL_MACHINE, kUninstallKey, "EstimatedSize"),
              exe.nFileSizeLow / 1024);
    EXPECT_TRUE(fileExists(shortcut));
    EXPECT_EQ(stringValue(HKEY_LOCAL_MACHINE, kUninstallKey, "DisplayName"), "Quillpad 2.0");
    EXPECT_EQ(stringValue(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString"),
              "\"" + uninstaller + "\"");

    {
        // The inner block ends the driver's life before the uninstall. The program must have
        // exited by then too, or the uninstaller would refuse with kExitQuillpadRuns.
        QuillpadDriver installed(program);
        installed.start();
        EXPECT_EQ(installed.caption(), "Quillpad - [Text1]");
        // Read while the program is still installed, as the registered command holds the short
        // path and shortPath can only find that for an existing file.
        EXPECT_EQ(defaultValue(HKEY_CLASSES_ROOT, "Text\\shell\\open\\command"),
                  shortPath(program) + " /dde");
        installed.command(CMD_APP_EXIT);
        EXPECT_EQ(installed.waitForExit(), 0u);
    }

    uninstall(folder);
    EXPECT_FALSE(fileExists(folder));
    EXPECT_FALSE(fileExists(shortcut));
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, "Text"));
    // Any other owner of .txt, or none at all, is fine; only the link to the removed "Text" class
    // must be gone.
    EXPECT_NE(defaultValue(HKEY_CLASSES_ROOT, ".txt"), "Text");
    EXPECT_FALSE(registryKeyExists(kQuillpadKey));
}

TEST_F(InstallerTest, WhileQuillpadRunsSetupAndUninstallerEndWithACodeAndChangeNothing)
{
    // This is the fixture's own copy, not an installed one, so setup has to refuse although its
    // target folder does not exist.
    app.start();
    EXPECT_EQ(install(), kExitQuillpadRuns);
    EXPECT_FALSE(fileExists(folder));
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
    // The same setup must succeed next, which shows that the refusal came from the running program
    // alone.
    app.command(CMD_APP_EXIT);
    ASSERT_EQ(app.waitForExit(), 0u);

    ASSERT_EQ(install(), 0u);
    {
        QuillpadDriver installed(program);
        installed.start();
        // "_?=" runs the uninstaller in place, so that its exit code is its own.
        EXPECT_EQ(runToEnd("\"" + uninstaller + "\" /S _?=" + folder), kExitQuillpadRuns);
        EXPECT_TRUE(fileExists(program));
        EXPECT_TRUE(fileExists(shortcut));
        EXPECT_TRUE(keyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
        installed.command(CMD_APP_EXIT);
        ASSERT_EQ(installed.waitForExit(), 0u);
    }
    uninstall(folder);
    EXPECT_FALSE(fileExists(folder));
}

TEST_F(InstallerTest, InstallingIntoAnotherFolderRemovesTheCopyInTheFirst)
{
    const std::string other = folderPath(CSIDL_PROGRAM_FILES) + "\\Quillpad elsewhere";
    ASSERT_EQ(install(), 0u);
    // Setup runs a second time without an uninstall in between, so removing the first copy is its
    // own work.
    ASSERT_EQ(install(" /D=" + other), 0u);
    EXPECT_FALSE(fileExists(folder));
    EXPECT_TRUE(fileExists(other + "\\Quillpad.exe"));
    EXPECT_EQ(stringValue(HKEY_LOCAL_MACHINE, kUninstallKey, "InstallLocation"), other);
    // The uninstaller is started from the second folder, since the one in the first folder went
    // with that copy.
    uninstall(other);
    EXPECT_FALSE(fileExists(other));
}

} // namespace
} // namespace e2e
