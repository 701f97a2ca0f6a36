#include "doc/RecentFileList.h"

#include "doc/DocServices.h"
#include "doc/DocConstants.h"
#include "file/PathRules.h"
#include "base/CmdUI.h"
#include "res/Commands.h"

#include <mbctype.h>

#include <algorithm>
#include <cstdio>

namespace
{
constexpr int MAX_CAPACITY = CMD_FILE_MRU_LAST - CMD_FILE_MRU_FIRST + 1;
constexpr int SHOW_FULL_PATHS = -1;
constexpr int MENU_NUMBER_BASE = 10;
constexpr int ENTRY_NAME_BUFFER = 64;
constexpr int MENU_TEXT_BUFFER = 256;
bool IsLeadByte(char c)
{
    // The cast matters: a plain char above 0x7F may be negative, which is not a valid argument
    // here.
    return _ismbblead(static_cast<unsigned char>(c)) != 0;
}

// "&" would make the next character a mnemonic; the number is the mnemonic.
std::string DoubleAmpersands(const std::string& text)
{
    std::string doubled;
    doubled.reserve(text.size());
    // "R&D.txt" becomes "R&&D.txt". A trail byte is copied together with its lead byte, so it is
    // not examined as a character of its own.
    for (size_t i = 0; i < text.size(); ++i)
    {
        doubled += text[i];
        if (text[i] == '&')
            doubled += '&';
        else if (IsLeadByte(text[i]) && i + 1 < text.size())
            doubled += text[++i];
    }
    return doubled;
}

std::string MenuNumberPrefix(int number)
{
    char prefix[ENTRY_NAME_BUFFER];
    // Entry 10 gets "&0 " and entry 11 "&1 ", so the mnemonic stays a single digit.
    snprintf(prefix, sizeof(prefix), "&%d ", number % MENU_NUMBER_BASE);
    return prefix;
}

// The current directory with a '\' appended; empty when it cannot be read.
std::string CurrentDirectoryWithSeparator()
{
    char dir[PATH_BUFFER] = {};
    DWORD length = GetCurrentDirectoryA(PATH_BUFFER, dir);
    // When the buffer is too small the platform returns the size it needs, which is not below the
    // buffer's size.
    if (length == 0 || length >= static_cast<DWORD>(PATH_BUFFER))
        return std::string();
    return std::string(dir) + '\\';
}

std::string MenuItemText(HMENU menu, UINT id)
{
    char text[MENU_TEXT_BUFFER] = {};
    GetMenuStringA(menu, id, text, MENU_TEXT_BUFFER, MF_BYCOMMAND);
    return text;
}
} // namespace

// The capacity is held between 1 and the number of command ids reserved for the list. The lower
// bound makes m_arrPaths[0] valid everywhere, the upper one keeps ids from running into other
// commands. m_nCapacity must stay declared before m_arrPaths, whose size is taken from it.
CRecentFileList::CRecentFileList(int firstNumber, const char* section, const char* entryPattern,
                                 int capacity, int maxShown)
    : m_nCapacity(std::clamp(capacity, 1, MAX_CAPACITY)),
      m_arrPaths(static_cast<size_t>(m_nCapacity)), m_strSection(section ? section : ""),
      m_strEntryPattern(entryPattern ? entryPattern : ""), m_nFirstNumber(firstNumber),
      m_nMaxShown(maxShown)
{
}

void CRecentFileList::RemoveAt(int index)
{
    if (index < 0 || index >= m_nCapacity)
        return;
    m_arrPaths.erase(m_arrPaths.begin() + index);
    // The array keeps its length, and the empty entry goes to the end where the others are.
    m_arrPaths.emplace_back();
}

void CRecentFileList::AddPath(const char* path)
{
    if (!path)
        return;
    std::string canonical = MakeFullPath(path);
    // Starting from the last slot means that an unknown path pushes out the oldest entry. The last
    // slot needs no comparison, as it is overwritten either way.
    int found = m_nCapacity - 1;
    for (int k = 0; k < m_nCapacity - 1; ++k)
        if (SamePath(m_arrPaths[k].c_str(), canonical.c_str()))
        {
            found = k;
            break;
        }
    // With A, B, C, D, adding C finds slot 2 and gives C, A, B, D; adding E uses slot 3 and gives
    // E, A, B, C.
    for (int k = found; k > 0; --k)
        m_arrPaths[k] = m_arrPaths[k - 1];
    m_arrPaths[0] = path;
}

void CRecentFileList::DeleteFilledItems(HMENU menu, UINT firstId, int from) const
{
    for (int k = from; k < m_nCapacity; ++k)
        DeleteMenu(menu, firstId + static_cast<UINT>(k), MF_BYCOMMAND);
}

void CRecentFileList::FillMenu(CCmdUI* ui)
{
    if (!ui)
        return;
    HMENU menu = ui->m_pItemMenu;
    if (m_strPlaceholderText.empty() && menu)
        m_strPlaceholderText = MenuItemText(menu, ui->m_nCommandID);
    if (m_arrPaths[0].empty())
    {
        ShowPlaceholder(ui);
        return;
    }
    if (!menu)
        return;
    // This removes the placeholder too, since it has the first entry's id.
    DeleteFilledItems(menu, ui->m_nCommandID, 0);
    std::string dir = CurrentDirectoryWithSeparator();
    for (int k = 0; k < m_nCapacity; ++k)
    {
        std::string name;
        if (!MakeDisplayName(k, dir.c_str(), static_cast<int>(dir.size()), true, name))
            break;
        std::string text = MenuNumberPrefix(k + 1 + m_nFirstNumber) + DoubleAmpersands(name);
        InsertMenuA(menu, ui->m_nItemIndex, MF_BYPOSITION | MF_STRING, ui->m_nCommandID,
                    text.c_str());
        ++ui->m_nItemIndex;
        ++ui->m_nCommandID;
    }
    // The loop leaves the index one past the last inserted item; this puts it back on that item.
    // At least one was inserted, because the first entry is not empty.
    --ui->m_nItemIndex;
    ui->m_nItemCount = static_cast<UINT>(GetMenuItemCount(menu));
    // SetEnabled is not called on this path, so the flag is set by hand.
    ui->m_bEnableTouched = true;
}

void CRecentFileList::ShowPlaceholder(CCmdUI* ui)
{
    // A menu filled while the list still had entries keeps items after the
    // first one; they must not stay behind once the list is empty.
    if (ui->m_pItemMenu)
    {
        DeleteFilledItems(ui->m_pItemMenu, ui->m_nCommandID, 1);
        ui->m_nItemCount = static_cast<UINT>(GetMenuItemCount(ui->m_pItemMenu));
    }
    // The first item may still show a file name from an earlier fill.
    if (!m_strPlaceholderText.empty())
        ui->SetItemText(m_strPlaceholderText.c_str());
    ui->SetEnabled(false);
}

bool CRecentFileList::MakeDisplayName(int index, const char* currentDir, int currentDirLength,
                                      bool atLeastName, std::string& text) const
{
    if (index < 0 || index >= m_nCapacity || m_arrPaths[index].empty())
        return false;
    std::string path = CutPath(m_arrPaths[index].c_str());
    size_t nameOffset = FileNameOffset(path);
    std::string dir = currentDir ? currentDir : "";
    // The directory part must match in full, ignoring case: for "C:\Docs\a.txt" the name starts at
    // 8, the length of "C:\Docs\". A file in a subfolder has a larger offset and keeps its folder
    // in the text.
    bool inCurrentDir =
        currentDirLength >= 0 && nameOffset == static_cast<size_t>(currentDirLength) &&
        nameOffset <= dir.size() &&
        lstrcmpiA(path.substr(0, nameOffset).c_str(), dir.substr(0, nameOffset).c_str()) == 0;
    if (inCurrentDir)
        text = DisplayTitle(path.substr(nameOffset).c_str(), PATH_BUFFER);
    else if (m_nMaxShown != SHOW_FULL_PATHS)
    {
        text = path.substr(0, nameOffset) + DisplayTitle(path.c_str(), PATH_BUFFER);
        ShortenPath(text, m_nMaxShown, atLeastName);
    }
    else
        text = path;
    return true;
}

// The leading "::" selects the free function; without it the call would find this member and
// recurse without end.
void CRecentFileList::ShortenPath(std::string& path, int maxLength, bool atLeastName)
{
    ::ShortenPath(path, maxLength, atLeastName);
}

std::string CRecentFileList::EntryName(int index) const
{
    char name[ENTRY_NAME_BUFFER] = {};
    // The pattern must take exactly one int: "File%d" gives "File1" for index 0.
    snprintf(name, sizeof(name), m_strEntryPattern.c_str(), index + 1);
    return name;
}

void CRecentFileList::LoadFromSettings()
{
    CDocServices* app = CDocServices::Current();
    if (!app)
        return;
    std::vector<std::string> entries;
    for (int k = 0; k < m_nCapacity; ++k)
        entries.push_back(EntryName(k));
    m_arrPaths = app->ReadSettingStrings(m_strSection.c_str(), entries);
}

void CRecentFileList::SaveToSettings()
{
    CDocServices* app = CDocServices::Current();
    if (!app)
        return;
    app->WriteSettingString(m_strSection.c_str(), nullptr, nullptr);
    for (int k = 0; k < m_nCapacity; ++k)
        if (!m_arrPaths[k].empty())
            app->WriteSettingString(m_strSection.c_str(), EntryName(k).c_str(),
                                    m_arrPaths[k].c_str());
}
