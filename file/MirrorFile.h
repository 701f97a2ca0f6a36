#pragma once

#include <string>

#include "file/File.h"

// The file a document saves through. Over an existing file it writes a
// temporary file beside the target, which takes the target's place in one
// step only when everything was written; a failed save leaves the target as
// it was.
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
    bool OpenTempBeside(const char* name, UINT flags, const CFileStatus& target);
    void CopyTargetTraits(const CFileStatus& target);
    void ReplaceTarget(const std::string& target);
};
