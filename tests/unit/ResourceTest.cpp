// The resources linked into the program: what menus, keys, prompts and the
// toolbar show the user.

#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "res/Resource.h"

namespace
{
// Reads the resources back from the running test program's own module and compares them with
// tables written out here. Small helpers turn menus, accelerator tables and raw resource bytes
// into plain values that compare and print well, and a resource that cannot be found comes back as
// an empty or marked value that fails the comparison. The toolbar strips share one table, used
// both for their colours and for their sizes. A change to an expected table has to go together
// with the same change in the resources, order included.
HINSTANCE Module()
{
    return GetModuleHandleA(nullptr);
}

// A string that does not exist loads with length 0 and gives an empty string. Texts longer than
// 255 characters would be cut to fit the buffer.
std::string LoadText(UINT id)
{
    char buffer[256] = {};
    int length = LoadStringA(Module(), id, buffer, sizeof buffer);
    return std::string(buffer, length);
}

struct MenuItem
{
    std::string text;
    UINT id;
    bool grayed;

    bool operator==(const MenuItem& other) const
    {
        return text == other.text && id == other.id && grayed == other.grayed;
    }
};

// GoogleTest finds this by argument type and uses it in failure messages, which would otherwise
// show the raw bytes of the struct.
void PrintTo(const MenuItem& item, std::ostream* out)
{
    *out << '"' << item.text << "\" " << std::hex << item.id << (item.grayed ? " grayed" : "");
}

// One fixed value stands for separators in both the expected and the read lists, so the id or
// state a real separator has does not matter.
const MenuItem SEPARATOR = {"", 0, false};

MenuItem ReadItem(HMENU menu, UINT position)
{
    char text[256] = {};
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE | MIIM_STRING;
    info.dwTypeData = text;
    // Counts characters, which equals the buffer's size in bytes only because this is the ANSI
    // structure.
    info.cch = sizeof text;
    // TRUE makes the second argument a position instead of a command id. The marker text cannot
    // equal an expected item, so a failed read shows up in the comparison.
    if (!GetMenuItemInfoA(menu, position, TRUE, &info))
        return {"<missing>", 0, false};
    if (info.fType & MFT_SEPARATOR)
        return SEPARATOR;
    return {text, info.wID, (info.fState & MFS_GRAYED) != 0};
}

std::vector<MenuItem> ReadItems(HMENU menu)
{
    std::vector<MenuItem> items;
    // For a null menu the count is -1, so a missing submenu gives an empty list, which differs
    // from each expected one.
    for (int i = 0; i < GetMenuItemCount(menu); ++i)
        items.push_back(ReadItem(menu, i));
    return items;
}

struct AccelEntry
{
    BYTE flags;
    WORD key;
    WORD command;

    bool operator==(const AccelEntry& other) const
    {
        return flags == other.flags && key == other.key && command == other.command;
    }
};

// The flags are a BYTE and would be printed as a character without the cast.
void PrintTo(const AccelEntry& entry, std::ostream* out)
{
    *out << std::hex << "flags " << int(entry.flags) << " key " << entry.key << " command "
         << entry.command;
}

std::vector<AccelEntry> ReadAccelerators(UINT id)
{
    HACCEL table = LoadAcceleratorsA(Module(), MAKEINTRESOURCEA(id));
    if (!table)
        return {};
    // Called without a buffer, CopyAcceleratorTableA returns the number of entries, which sizes
    // the vector for the second call.
    std::vector<ACCEL> raw(CopyAcceleratorTableA(table, nullptr, 0));
    CopyAcceleratorTableA(table, raw.data(), static_cast<int>(raw.size()));
    DestroyAcceleratorTable(table);
    std::vector<AccelEntry> entries;
    for (const ACCEL& accel : raw)
        entries.push_back({accel.fVirt, accel.key, accel.cmd});
    return entries;
}

// Locks a resource of the program; the data lives as long as the module.
std::vector<BYTE> ReadResource(UINT id, LPCSTR type)
{
    HRSRC found = FindResourceA(Module(), MAKEINTRESOURCEA(id), type);
    HGLOBAL loaded = found ? LoadResource(Module(), found) : nullptr;
    const BYTE* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    // Callers get no bytes for a missing resource, so they have to check the size before copying a
    // header out of the result.
    if (!data)
        return {};
    return std::vector<BYTE>(data, data + SizeofResource(Module(), found));
}
} // namespace

TEST(Resources, StringsHoldPromptsTipsMessagesAndIndicators)
{
    // A newline separates the parts of a string: for CMD_FILE_NEW the prompt comes first and the
    // short tip after it. LoadStringA does no formatting, so %1 and %u are compared as they stand.
    const struct
    {
        UINT id;
        const char* text;
    } cases[] = {
        {RES_MAIN_FRAME, "Quillpad"},
        {STR_APP_TITLE, "Quillpad"},
        {STR_IDLE_MESSAGE, "Ready"},
        {RES_TEXT_TYPE, "\nText\nNew Folder\nText Document (*.txt)\n.txt\nText\nText Document"},
        {CMD_FILE_NEW, "Create a new document\nNew"},
        {CMD_FILE_PRINT, "Print the active document\nPrint"},
        {CMD_FILE_MRU_LAST, "Open this document"},
        {STR_SC_CLOSE, "Close the active window and prompts to save the documents"},
        {STR_PREVIEW_CLOSE, "Close print preview mode\nCancel Preview"},
        {STR_SAVE_CHANGES, "Save changes to %1?"},
        {STR_FILE_BAD_PATH, "%1 contains an invalid path."},
        {STR_PREVIEW_PAGE_STATUS, "Page %u\nPages %u-%u\n"},
        {IND_CAPS, "CAP"},
        {IND_NUM, "NUM"},
        {IND_SCRL, "SCRL"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoadText(c.id), c.text) << "string 0x" << std::hex << c.id;
    // This command is meant to have no string, which LoadText reports as empty.
    EXPECT_EQ(LoadText(CMD_FILE_PRINT_DIRECT), "");
}

TEST(Resources, MenusListTheCommandsInOrder)
{
    const struct
    {
        UINT menu;
        // Zero-based place of the popup in the menu bar.
        int position;
        const char* title;
        std::vector<MenuItem> items;
    } cases[] = {
        {RES_MAIN_FRAME,
         0,
         "&File",
         {{"&New\tCtrl+N", CMD_FILE_NEW, false},
          {"&Open...\tCtrl+O", CMD_FILE_OPEN, false},
          SEPARATOR,
          {"P&rint Setup...", CMD_FILE_PRINT_SETUP, false},
          SEPARATOR,
          {"Recent File", CMD_FILE_MRU_FIRST, true},
          SEPARATOR,
          {"E&xit", CMD_APP_EXIT, false}}},
        {RES_MAIN_FRAME,
         1,
         "&View",
         {{"&Toolbar", CMD_VIEW_TOOLBAR, false}, {"&Status Bar", CMD_VIEW_STATUS_BAR, false}}},
        {RES_MAIN_FRAME, 2, "&Help", {{"&About Quillpad...", CMD_APP_ABOUT, false}}},
        {RES_TEXT_TYPE,
         1,
         "&Edit",
         {{"&Undo\tCtrl+Z", CMD_EDIT_UNDO, false},
          SEPARATOR,
          {"Cu&t\tCtrl+X", CMD_EDIT_CUT, false},
          {"&Copy\tCtrl+C", CMD_EDIT_COPY, false},
          {"&Paste\tCtrl+V", CMD_EDIT_PASTE, false},
          SEPARATOR,
          {"&Find...", CMD_EDIT_FIND, false},
          {"Find &Next\tF3", CMD_EDIT_REPEAT, false},
          {"&Replace...", CMD_EDIT_REPLACE, false}}},
        {RES_TEXT_TYPE,
         3,
         "&Window",
         {{"&New Window", CMD_WINDOW_NEW, false},
          {"&Cascade", CMD_WINDOW_CASCADE, false},
          {"&Tile", CMD_WINDOW_TILE_HORZ, false},
          {"&Arrange Icons", CMD_WINDOW_ARRANGE, false}}},
    };
    for (const auto& c : cases)
    {
        HMENU menu = LoadMenuA(Module(), MAKEINTRESOURCEA(c.menu));
        ASSERT_NE(menu, nullptr) << "menu " << c.menu;
        char title[64] = {};
        GetMenuStringA(menu, c.position, title, sizeof title, MF_BYPOSITION);
        EXPECT_STREQ(title, c.title) << "menu " << c.menu;
        EXPECT_EQ(ReadItems(GetSubMenu(menu, c.position)), c.items)
            << "menu " << c.menu << " " << c.title;
        // A loaded menu that belongs to no window has to be destroyed by its user; its popups go
        // with it.
        DestroyMenu(menu);
    }
}

TEST(Resources, AcceleratorTablesMapKeysToCommands)
{
    // The keys are virtual key codes, not characters; for letters the code equals the capital
    // letter. The flags are compared exactly, so each entry needs both of these besides its
    // modifier.
    constexpr BYTE KEY = FVIRTKEY | FNOINVERT;
    const struct
    {
        UINT table;
        std::vector<AccelEntry> entries;
    } cases[] = {
        {RES_MAIN_FRAME,
         {{KEY | FCONTROL, 'C', CMD_EDIT_COPY},
          {KEY | FCONTROL, 'N', CMD_FILE_NEW},
          {KEY | FCONTROL, 'O', CMD_FILE_OPEN},
          {KEY | FCONTROL, 'P', CMD_FILE_PRINT},
          {KEY | FCONTROL, 'S', CMD_FILE_SAVE},
          {KEY | FCONTROL, 'V', CMD_EDIT_PASTE},
          {KEY | FALT, VK_BACK, CMD_EDIT_UNDO},
          {KEY | FSHIFT, VK_DELETE, CMD_EDIT_CUT},
          {KEY, VK_F3, CMD_EDIT_REPEAT},
          {KEY, VK_F6, CMD_NEXT_PANE},
          {KEY | FSHIFT, VK_F6, CMD_PREV_PANE},
          {KEY | FCONTROL, VK_INSERT, CMD_EDIT_COPY},
          {KEY | FSHIFT, VK_INSERT, CMD_EDIT_PASTE},
          {KEY | FCONTROL, 'X', CMD_EDIT_CUT},
          {KEY | FCONTROL, 'Z', CMD_EDIT_UNDO}}},
        {ACC_PREVIEW,
         {{KEY, VK_NEXT, CMD_PREVIEW_NEXT},
          {KEY, VK_PRIOR, CMD_PREVIEW_PREV},
          {KEY, VK_ESCAPE, CMD_PREVIEW_CLOSE}}},
    };
    // Compares the entries in table order. A command may occur twice, such as CMD_EDIT_COPY for
    // Ctrl+C and Ctrl+Insert.
    for (const auto& c : cases)
        EXPECT_EQ(ReadAccelerators(c.table), c.entries) << "table " << c.table;
}

TEST(Resources, ToolbarLayoutNamesEightButtonsAndTwoGaps)
{
    // The fourth word, 10, is the number of entries after it: eight commands and two zeros for the
    // gaps. The 16 and 15 before it agree with the image size of the smallest toolbar strip.
    const std::vector<WORD> expected = {1,
                                        16,
                                        15,
                                        10,
                                        CMD_FILE_NEW,
                                        CMD_FILE_OPEN,
                                        CMD_FILE_SAVE,
                                        0,
                                        CMD_EDIT_CUT,
                                        CMD_EDIT_COPY,
                                        CMD_EDIT_PASTE,
                                        0,
                                        CMD_FILE_PRINT,
                                        CMD_APP_ABOUT};
    std::vector<BYTE> data = ReadResource(RES_MAIN_FRAME, MAKEINTRESOURCEA(RES_TYPE_TOOLBAR));
    // The exact size, 14 words or 28 bytes, is settled first, so the copy below fills the vector
    // without running past it.
    ASSERT_EQ(data.size(), expected.size() * sizeof(WORD));
    std::vector<WORD> words(expected.size());
    memcpy(words.data(), data.data(), data.size());
    EXPECT_EQ(words, expected);
}

namespace
{
// The toolbar strips, one for each screen DPI, by image width.
const struct
{
    UINT id;
    // Width of a single button image, not of the whole strip.
    int imageWidth;
} TOOLBAR_STRIPS[] = {
    {RES_MAIN_FRAME, 16}, {BMP_TOOLBAR_20, 20}, {BMP_TOOLBAR_24, 24}, {BMP_TOOLBAR_32, 32}};

// The colours a 4-bit packed DIB's pixels use, as 0xRRGGBB.
std::set<DWORD> ColoursUsed(const std::vector<BYTE>& dib)
{
    BITMAPINFOHEADER header;
    memcpy(&header, dib.data(), sizeof header);
    const auto* palette = reinterpret_cast<const RGBQUAD*>(dib.data() + header.biSize);
    // Counts on a full palette of 16 colours between the header and the pixels, 64 bytes in all.
    const BYTE* bits = dib.data() + header.biSize + 16 * sizeof(RGBQUAD);
    // DIB rows are padded to whole 32-bit units. A strip 128 pixels wide has 512 bits a row, which
    // makes 64 bytes.
    const size_t stride = (header.biWidth * 4 + 31) / 32 * 4;
    std::set<DWORD> colours;
    // Expects a positive height. Which row comes first is of no interest, because only the set of
    // colours is kept.
    for (LONG y = 0; y < header.biHeight; ++y)
        for (LONG x = 0; x < header.biWidth; ++x)
        {
            const BYTE pair = bits[y * stride + x / 2];
            // Two pixels share a byte, the left one in the high half: 0x4F gives palette entry 4
            // for an even x and 15 for an odd one.
            const RGBQUAD& c = palette[x % 2 ? pair & 0x0F : pair >> 4];
            // RGBQUAD stores blue first, so the value is put together by hand: red 0, green 0,
            // blue 0x80 gives 0x000080.
            colours.insert(DWORD(c.rgbRed) << 16 | DWORD(c.rgbGreen) << 8 | c.rgbBlue);
        }
    return colours;
}
} // namespace

TEST(Resources, ToolbarArtHasNoDarkBlueThatVanishesOnABlackFace)
{
    constexpr DWORD NAVY = 0x000080;
    for (const auto& strip : TOOLBAR_STRIPS)
    {
        std::vector<BYTE> bitmap = ReadResource(strip.id, RT_BITMAP);
        // ColoursUsed reads the header and the palette without checking, so both have to be there:
        // 40 + 64 = 104 bytes.
        ASSERT_GE(bitmap.size(), sizeof(BITMAPINFOHEADER) + 16 * sizeof(RGBQUAD));
        std::set<DWORD> colours = ColoursUsed(bitmap);
        // Only colours that some pixel uses are counted, so a palette may still contain navy as an
        // unused entry.
        EXPECT_EQ(colours.count(NAVY), 0u) << "bitmap " << strip.id;
        // Black outlines, which the system colours turn to the button text colour.
        EXPECT_EQ(colours.count(0x000000), 1u) << "bitmap " << strip.id;
    }
}

// The platform draws the sculpted look where it is not the default already.
TEST(Resources, EveryDialogAsksForTheThreeDimensionalLook)
{
    for (UINT id : {DLG_ABOUT, DLG_NEW_TYPE, DLG_PRINTING, DLG_PREVIEW_BAR})
    {
        std::vector<BYTE> dialog = ReadResource(id, RT_DIALOG);
        ASSERT_GE(dialog.size(), sizeof(DLGTEMPLATE)) << "dialog " << id;
        // The style is the first field of a plain DLGTEMPLATE. An extended template starts with
        // version and signature words instead, so this reading fits only dialogs in the plain
        // format.
        DLGTEMPLATE header;
        memcpy(&header, dialog.data(), sizeof header);
        EXPECT_TRUE(header.style & DS_3DLOOK) << "dialog " << id;
    }
}

TEST(Resources, ArtHasAButtonStripForEachDpiIconsAndMagnifier)
{
    for (const auto& strip : TOOLBAR_STRIPS)
    {
        std::vector<BYTE> bitmap = ReadResource(strip.id, RT_BITMAP);
        ASSERT_GE(bitmap.size(), sizeof(BITMAPINFOHEADER)) << "bitmap " << strip.id;
        BITMAPINFOHEADER header;
        memcpy(&header, bitmap.data(), sizeof header);
        // Eight images side by side, each one pixel less high than wide: 128 by 15 for the
        // smallest strip, 256 by 31 for the largest.
        EXPECT_EQ(header.biWidth, 8 * strip.imageWidth) << "bitmap " << strip.id;
        EXPECT_EQ(header.biHeight, strip.imageWidth - 1) << "bitmap " << strip.id;
        // ColoursUsed unpacks two pixels from each byte and depends on this depth.
        EXPECT_EQ(header.biBitCount, 4) << "bitmap " << strip.id;
    }

    // Icons and cursors loaded this way are shared with the system, so they are not destroyed
    // here.
    EXPECT_NE(LoadIconA(Module(), MAKEINTRESOURCEA(RES_MAIN_FRAME)), nullptr);
    EXPECT_NE(LoadIconA(Module(), MAKEINTRESOURCEA(RES_TEXT_TYPE)), nullptr);

    HCURSOR magnifier = LoadCursorA(Module(), MAKEINTRESOURCEA(CUR_MAGNIFY));
    ICONINFO info = {};
    ASSERT_TRUE(magnifier && GetIconInfo(magnifier, &info));
    // False means a cursor, for which the hotspot below has a meaning.
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 10u);
    EXPECT_EQ(info.yHotspot, 10u);
    // GetIconInfo creates both bitmaps for the caller, who has to delete them. A black and white
    // cursor has no colour bitmap.
    DeleteObject(info.hbmMask);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
}
