/*
 * Carries a file failure from a platform error code to a text for the user. The code is looked up
 * in a table that gives a cause, and the cause selects both the message and its help id. The
 * exception is either filled in place, for callers that report by result, or thrown as a new
 * object. The message builders at the end are free functions: they put the file's name into the
 * text and shorten that name when the whole does not fit.
 */
#include "file/FileException.h"

#include "base/MessageFormat.h"
#include "file/PathRules.h"
#include "res/Resource.h"

#include <cstring>
#include <iterator>

DEFINE_CLASS_INFO(CFileException, CException)

namespace
{
// The rows are grouped by cause and not sorted by code, so the lookup walks through them. Each
// code may have one row only, as the first match wins.
struct OsErrorCause
{
    LONG osError;
    LONG cause;
};

using FileError = CFileException;

// Platform error codes (GetLastError) and the causes they mean; every other code is generic.
const OsErrorCause OS_ERROR_CAUSES[] = {
    {0, FileError::none},
    {2, FileError::fileNotFound},
    {6, FileError::fileNotFound},
    {18, FileError::fileNotFound},
    {107, FileError::fileNotFound},
    {3, FileError::badPath},
    {15, FileError::badPath},
    {17, FileError::badPath},
    {34, FileError::badPath},
    {52, FileError::badPath},
    {53, FileError::badPath},
    {55, FileError::badPath},
    {67, FileError::badPath},
    {70, FileError::badPath},
    {85, FileError::badPath},
    {111, FileError::badPath},
    {123, FileError::badPath},
    {124, FileError::badPath},
    {125, FileError::badPath},
    {144, FileError::badPath},
    {154, FileError::badPath},
    {161, FileError::badPath},
    {206, FileError::badPath},
    {208, FileError::badPath},
    {267, FileError::badPath},
    {4, FileError::tooManyOpenFiles},
    {36, FileError::tooManyOpenFiles},
    {68, FileError::tooManyOpenFiles},
    {113, FileError::tooManyOpenFiles},
    {5, FileError::accessDenied},
    {12, FileError::accessDenied},
    {19, FileError::accessDenied},
    {29, FileError::accessDenied},
    {54, FileError::accessDenied},
    {58, FileError::accessDenied},
    {64, FileError::accessDenied},
    {65, FileError::accessDenied},
    {71, FileError::accessDenied},
    {80, FileError::accessDenied},
    {82, FileError::accessDenied},
    {86, FileError::accessDenied},
    {170, FileError::accessDenied},
    {183, FileError::accessDenied},
    {999, FileError::accessDenied},
    {11, FileError::invalidFile},
    {26, FileError::invalidFile},
    {60, FileError::invalidFile},
    {66, FileError::invalidFile},
    {114, FileError::invalidFile},
    {182, FileError::invalidFile},
    {191, FileError::invalidFile},
    {193, FileError::invalidFile},
    {16, FileError::removeCurrentDir},
    {145, FileError::removeCurrentDir},
    {62, FileError::directoryFull},
    {24, FileError::badSeek},
    {25, FileError::badSeek},
    {27, FileError::badSeek},
    {30, FileError::badSeek},
    {131, FileError::badSeek},
    {132, FileError::badSeek},
    {20, FileError::hardIO},
    {21, FileError::hardIO},
    {22, FileError::hardIO},
    {23, FileError::hardIO},
    {57, FileError::hardIO},
    {59, FileError::hardIO},
    {88, FileError::hardIO},
    {117, FileError::hardIO},
    {995, FileError::hardIO},
    {996, FileError::hardIO},
    {997, FileError::hardIO},
    {32, FileError::sharingViolation},
    {33, FileError::lockViolation},
    {108, FileError::lockViolation},
    {167, FileError::lockViolation},
    {39, FileError::diskFull},
    {112, FileError::diskFull},
    {38, FileError::endOfFile},
};

// The position is the cause's number: CauseName(3) gives "badPath". A new cause must be added here
// at the same place as in the enum, or the names after it shift.
const char* const CAUSE_NAMES[] = {
    "none",         "generic",          "fileNotFound",     "badPath",       "tooManyOpenFiles",
    "accessDenied", "invalidFile",      "removeCurrentDir", "directoryFull", "badSeek",
    "hardIO",       "sharingViolation", "lockViolation",    "diskFull",      "endOfFile",
};
} // namespace

// A null name is stored as an empty string, because std::string cannot be built from null.
CFileException::CFileException(LONG cause, LONG osError, const char* fileName)
    : m_cause(cause), m_lOsError(osError), m_fileName(fileName ? fileName : "")
{
}

bool CFileException::FormatErrorText(char* buffer, UINT size, UINT* helpId) const
{
    return FormatCauseText(STR_FILE_CAUSE_BASE, m_cause, m_fileName, buffer, size, helpId);
}

void CFileException::TakeOsError(LONG osError, const char* fileName)
{
    // Fills an existing object and throws nothing, so OpenPath can explain a failure through the
    // caller's own exception object.
    m_lOsError = osError;
    m_cause = CauseFromOsError(osError);
    m_fileName = fileName ? fileName : "";
}

LONG CFileException::CauseFromOsError(LONG osError)
{
    for (const OsErrorCause& row : OS_ERROR_CAUSES)
        if (row.osError == osError)
            return row.cause;
    return generic;
}

#ifdef QUILLPAD_DIAGNOSTICS
void CFileException::Dump() const
{
    CException::Dump();
    TraceLine("  cause %s, platform error %ld, file \"%s\"\n", CauseName(m_cause), m_lOsError,
              m_fileName.c_str());
}
#endif

const char* CFileException::CauseName(LONG cause)
{
    // A cause outside the table, negative ones included, must not be used as an index.
    if (cause < 0 || cause >= static_cast<LONG>(std::size(CAUSE_NAMES)))
        return "unknown";
    return CAUSE_NAMES[cause];
}

void CFileException::RaiseFileError(LONG cause, LONG osError, const char* fileName)
{
    // The thrown type is the base pointer, so handlers must catch CException*; one for
    // CFileException* would not match. Whoever catches it owns the object and releases it with
    // Delete.
    throw static_cast<CException*>(new CFileException(cause, osError, fileName));
}

void CFileException::RaiseFromOsError(LONG osError, const char* fileName)
{
    // Code 0 means no failure, and the call then returns normally. Callers need a valid path
    // onward after it, as Seek has.
    if (osError != 0)
        RaiseFileError(CauseFromOsError(osError), osError, fileName);
}

std::string FormatPathMessage(UINT id, const std::string& path, size_t maxLength)
{
    // The text is built once with the full path, since only the finished message shows how much it
    // exceeds the limit.
    std::string text = FormatMessageId(id, {path.c_str()});
    if (text.size() <= maxLength)
        return text;
    // The path alone has to give up the excess. A text of 130 characters with a limit of 100 and a
    // path of 50 leaves room for 20; if the excess is as long as the path or longer, the room is 0
    // and not a wrapped unsigned value.
    size_t room =
        text.size() - maxLength < path.size() ? path.size() - (text.size() - maxLength) : 0;
    std::string shortened = path;
    ShortenPath(shortened, static_cast<int>(room), true);
    // A single name longer than the room keeps its start.
    constexpr const char* CUT_MARK = "...";
    // With room for 20 characters, the first 17 stay and the mark fills the rest. With room for 3
    // or fewer only the mark remains, which may then be longer than the room.
    if (shortened.size() > room)
        shortened =
            shortened.substr(0, room > strlen(CUT_MARK) ? room - strlen(CUT_MARK) : 0) + CUT_MARK;
    return FormatMessageId(id, {shortened.c_str()});
}

bool FormatCauseText(UINT baseId, LONG cause, const std::string& fileName, char* buffer, UINT size,
                     UINT* helpId)
{
    // Message ids follow the cause numbers, so cause 3 uses baseId + 3. The string resources must
    // keep the order of the causes.
    UINT messageId = baseId + static_cast<UINT>(cause);
    if (helpId)
        *helpId = messageId;
    std::string name = fileName.empty() ? LoadResourceString(STR_UNNAMED_FILE) : fileName;
    // One character is kept for the terminating zero. A size of 0 is tested first because size - 1
    // would wrap to a huge limit.
    std::string text = FormatPathMessage(messageId, name, size ? size - 1 : 0);
    // The copy is still bounded: when the fixed words alone exceed the limit, shortening the path
    // cannot make the text fit, and its end is cut here.
    if (buffer && size)
        lstrcpynA(buffer, text.c_str(), static_cast<int>(size));
    return true;
}
