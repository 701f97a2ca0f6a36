#pragma once

#include <string>
#include <vector>

#include "file/File.h"

// The file a document saves through. Over an existing file it writes a
// temporary file beside the target, which takes the target's place in one
// step only when everything was written; a failed save leaves the target as
// it was. The temporary file gets the target's attributes and creation time;
// where it could not have the target's permissions and owner, or the target
// has other names (hard links), the target is written in place instead, with
// its old bytes kept to be put back if the write fails.
class CMirrorFile : public CFile
{
    DECLARE_CLASS_INFO()

public:
    CMirrorFile() = default;
    ~CMirrorFile() override;

    // The temporary file written instead of the target; empty when the target is written directly.
    std::string m_tempName;

    bool OpenPath(const char* path, UINT flags, CFileException* error = nullptr) override;
    void Discard() override;
    void Close() override;

private:
    struct Target;

    bool OpenTempBeside(const Target& target, UINT flags);
    bool OpenInPlace(const char* name, UINT flags, CFileException* error);
    void ReplaceTarget();
    void PutOldBytesBack();

    std::string m_realTarget;     // the file itself, past any symbolic link
    DWORD m_targetAttributes = 0; // given to the temporary file before it takes the target's place
    bool m_inPlace = false;
    std::vector<char> m_oldBytes; // the target's text while it is rewritten in place
};
