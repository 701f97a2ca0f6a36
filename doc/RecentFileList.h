#pragma once

#include <windows.h>

#include <string>
#include <vector>

class CCmdUI;

// The numbered list of recently used files on the File menu, most recent
// first. Used entries are at the front; an empty text ends them.
class CRecentFileList
{
public:
    CRecentFileList(int firstNumber, const char* section, const char* entryPattern, int capacity,
                    int maxShown);
    CRecentFileList(const CRecentFileList&) = delete;
    CRecentFileList& operator=(const CRecentFileList&) = delete;

    virtual void RemoveAt(int index);
    virtual void AddPath(const char* path);
    // Replaces the placeholder item of ui's menu by the numbered entries.
    virtual void FillMenu(CCmdUI* ui);
    virtual void LoadFromSettings();
    virtual void SaveToSettings();
    virtual ~CRecentFileList() = default;

    // Text shown for entry index; false for an empty entry.
    bool MakeDisplayName(int index, const char* currentDir, int currentDirLength, bool atLeastName,
                         std::string& text) const;
    // The path rule of the same name (file/PathRules.h), for the list's entries.
    static void ShortenPath(std::string& path, int maxLength, bool atLeastName);

    int m_nCapacity;
    std::vector<std::string> m_arrPaths;
    std::string m_strSection;
    std::string m_strEntryPattern;
    int m_nFirstNumber;
    int m_nMaxShown;
    std::string m_strPlaceholderText;

private:
    std::string EntryName(int index) const;
    void ShowPlaceholder(CCmdUI* ui);
    void DeleteFilledItems(HMENU menu, UINT firstId, int from) const;
};
