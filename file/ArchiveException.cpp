/*
 * Carries an archive failure as a cause and a file name; the cause is added to
 * STR_ARCHIVE_CAUSE_BASE to pick the message.
 */
#include "file/ArchiveException.h"

#include "file/FileException.h"
#include "res/Resource.h"

DEFINE_CLASS_INFO(CArchiveException, CException)

CArchiveException::CArchiveException(int cause, const char* fileName)
    : m_cause(cause), m_fileName(fileName ? fileName : "")
{
}

bool CArchiveException::MeansBadFormat() const
{
    return m_cause == endOfFile || m_cause == badIndex || m_cause == badClass ||
           m_cause == badSchema;
}

bool CArchiveException::FormatErrorText(char* buffer, UINT size, UINT* helpId) const
{
    return FormatCauseText(STR_ARCHIVE_CAUSE_BASE, m_cause, m_fileName, buffer, size, helpId);
}

void CArchiveException::RaiseArchiveError(int cause, const char* fileName)
{
    // Thrown as a CException pointer, so handlers must catch that type; the one that ends the
    // error calls Delete.
    throw static_cast<CException*>(new CArchiveException(cause, fileName));
}
