#pragma once

#include <windows.h>

#include <string>
#include <vector>

class CCmdUI;

// The numbered list of recently used files on the File menu.
class CRecentFileList
{
public:
    CRecentFileList(UINT firstNumber, const char* section, const char* entryFormat, UINT capacity,
                    int maxDisplayLength);

    void AddPath(const char* path);
    void RemoveAt(UINT index);
    void FillMenu(CCmdUI* ui);
    bool OnCmdOpenRecent(UINT id);
    void LoadFromSettings();
    void SaveToSettings();

    UINT Count() const { return static_cast<UINT>(m_strRecentFiles.size()); }
    const std::string& operator[](UINT index) const { return m_strRecentFiles[index]; }

    std::vector<std::string> m_strRecentFiles; // capacity entries; empty ones unused
};
