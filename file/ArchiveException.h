#pragma once

#include <windows.h>

#include <string>

#include "base/Exception.h"

// A failure of the archive layer: what went wrong and the file involved.
class CArchiveException : public CException
{
    DECLARE_CLASS_INFO()

public:
    enum Cause : int
    {
        none,
        generic,
        readOnly,
        endOfFile,
        writeOnly,
        badIndex,
        badClass,
        badSchema,
    };

    explicit CArchiveException(int cause = none, const char* fileName = nullptr);

    int m_cause;
    std::string m_fileName;

    // Causes the document reports as "Unexpected file format."
    bool MeansBadFormat() const;

    bool FormatErrorText(char* buffer, UINT size, UINT* helpId) const override;

    [[noreturn]] static void RaiseArchiveError(int cause, const char* fileName = nullptr);
};
