#pragma once

#include <windows.h>

// Which file a name reaches: the volume serial and file index of an open
// handle. Every name of one file gives the same identity (another drive letter
// for the folder, a symbolic or hard link, other letter case, a short name).
// Identities change with every save by rename and with drive mappings, so
// they are taken at the moment of a comparison and never kept.
class FileIdentity
{
public:
    // Unknown when path names no existing file or folder.
    static FileIdentity Of(const char* path);
    static FileIdentity OfOpenFile(HANDLE file);

    bool Known() const { return m_known; }
    // Two unknown identities are never the same file.
    bool operator==(const FileIdentity& other) const;
    bool operator!=(const FileIdentity& other) const { return !(*this == other); }

private:
    bool m_known = false;
    DWORD m_volumeSerial = 0;
    DWORD m_indexHigh = 0;
    DWORD m_indexLow = 0;
};

// True when a and b name one file: the same path by the path rules, or two
// names of one existing file. The one rule for "is this file already open".
bool SameFile(const char* a, const char* b);
