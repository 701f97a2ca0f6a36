#pragma once

#include <windows.h>

#include <string>

#include "base/Exception.h"

// A failure of the file layer: what went wrong, the platform's error code
// (-1 when there is none) and the file involved.
class CFileException : public CException
{
    DECLARE_CLASS_INFO()

public:
    enum Cause : LONG
    {
        none,
        generic,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };

    CFileException(LONG cause = none, LONG osError = -1, const char* fileName = nullptr);

    LONG m_cause;
    LONG m_lOsError;
    std::string m_fileName;

    bool FormatErrorText(char* buffer, UINT size, UINT* helpId) const override;
#ifdef QUILLPAD_DIAGNOSTICS
    void Dump() const override;
#endif

    // Fills an error record from a platform error code.
    void TakeOsError(LONG osError, const char* fileName);

    static LONG CauseFromOsError(LONG osError);
    // The word diagnostics print for a cause; "unknown" outside the table.
    static const char* CauseName(LONG cause);

    [[noreturn]] static void RaiseFileError(LONG cause, LONG osError,
                                            const char* fileName = nullptr);
    // Raises nothing for error code 0.
    static void RaiseFromOsError(LONG osError, const char* fileName = nullptr);
};

// Message id with %1 = path; when the text would exceed maxLength characters the
// path is shortened inside (as the recent file list shortens names), so the
// reason stays readable.
std::string FormatPathMessage(UINT id, const std::string& path, size_t maxLength);

// Message baseId + cause with %1 = fileName ("an unnamed file" when empty),
// fitted to the buffer; shared by the file and archive exceptions.
bool FormatCauseText(UINT baseId, LONG cause, const std::string& fileName, char* buffer, UINT size,
                     UINT* helpId);
