#pragma once

#include <string>
#include <vector>

#include "file/File.h"
#include "file/SaveRecord.h"

// The file a document saves through. A new file is written directly. An
// existing one is never cut before a complete copy of the new text is on disk:
// - on Windows, a temporary file beside it, with its owner and access list,
//   takes its place in one rename once written and flushed;
// - where that cannot keep what the file is (under Wine a new file cannot get
//   the old Unix mode; a file with several hard links; another access list),
//   the text is first written whole into a copy (beside the file, else in the
//   save records' folder) and flushed, a save record names file and copy, and
//   only then is the file rewritten in place, keeping its mode, owner and
//   links. A failed rewrite puts the old bytes back; an interrupted one is
//   completed from the copy at the next start (SaveRecord).
// Every temporary file is recorded right after it is made, so that one left
// by a crash is removed at a later start.
class CMirrorFile : public CFile
{
    DECLARE_CLASS_INFO()

public:
    CMirrorFile() = default;
    ~CMirrorFile() override;

    // The temporary file written instead of the target; empty when there is none.
    std::string m_tempName;

    bool OpenPath(const char* path, UINT flags, CFileException* error = nullptr) override;
    void Write(const void* buffer, UINT count) override;
    void Discard() override;
    void Close() override;

private:
    struct Target;

    bool OpenTempBeside(const Target& target, UINT flags);
    bool OpenInPlace(const Target& target, UINT flags, CFileException* error);
    void ReplaceTarget();
    std::string CreateRecordedTemp(const std::string& directory);
    // The new text whole in a flushed copy; raises when there is room for none.
    std::string WriteCopy();
    void RewriteInPlace();
    bool PutOldBytesBack();

    SaveRecord m_record;
    std::string m_realTarget;     // the file itself, past any symbolic link
    DWORD m_targetAttributes = 0; // given to the temporary file before it takes the target's place
    bool m_inPlace = false;
    std::vector<char> m_oldBytes; // the target's text while it is rewritten in place
    std::string m_newText;        // what an in-place save writes, collected until Close
};
