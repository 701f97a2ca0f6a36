#include "base/Exception.h"

#include "base/AppServices.h"
#include "res/Resource.h"

#include <cstring>

DEFINE_CLASS_INFO(CException, CObject)
DEFINE_CLASS_INFO(CSimpleException, CException)
DEFINE_CLASS_INFO(CMemoryException, CSimpleException)
DEFINE_CLASS_INFO(CNotSupportedException, CSimpleException)
DEFINE_CLASS_INFO(CResourceException, CSimpleException)
DEFINE_CLASS_INFO(CUserException, CSimpleException)

namespace
{
constexpr UINT REPORT_BUFFER = 512;
}

bool CException::FormatErrorText(char* buffer, UINT size, UINT* helpId) const
{
    if (helpId)
        *helpId = 0;
    if (buffer && size)
        *buffer = '\0';
    return false;
}

int CException::ReportSelf(UINT type, UINT fallbackId) const
{
    char text[REPORT_BUFFER];
    UINT helpId = 0;
    CAppServices* app = CAppServices::Current();
    if (FormatErrorText(text, sizeof(text), &helpId))
        return app->ShowMessageBox(text, type, helpId);
    return app->MessageBoxById(fallbackId ? fallbackId : STR_NO_ERROR_MESSAGE, type);
}

void CException::Delete()
{
    if (m_bAutoDelete)
    {
        m_bReadyForDelete = true;
        delete this;
    }
}

bool CSimpleException::FormatErrorText(char* buffer, UINT size, UINT* helpId) const
{
    if (!buffer || size == 0)
        return false;
    if (!m_bLoaded)
    {
        m_bAvailable =
            LoadStringA(CAppServices::ResourceHandle(), m_nMessageId, m_szMessage, TEXT_SIZE) > 0;
        m_bLoaded = true;
    }
    if (helpId)
        *helpId = m_bAvailable ? m_nMessageId : 0;
    if (!m_bAvailable)
    {
        *buffer = '\0';
        return false;
    }
    lstrcpynA(buffer, m_szMessage, static_cast<int>(size));
    return true;
}

#define DEFINE_SIMPLE_EXCEPTION(cls, messageId)                                                    \
    cls::cls() : CSimpleException(messageId) {}                                                    \
    cls* cls::Instance()                                                                           \
    {                                                                                              \
        static cls s_instance;                                                                     \
        return &s_instance;                                                                        \
    }

DEFINE_SIMPLE_EXCEPTION(CMemoryException, STR_OUT_OF_MEMORY)
DEFINE_SIMPLE_EXCEPTION(CNotSupportedException, STR_NOT_SUPPORTED)
DEFINE_SIMPLE_EXCEPTION(CResourceException, STR_RESOURCE_UNAVAILABLE)
DEFINE_SIMPLE_EXCEPTION(CUserException, STR_UNKNOWN_ERROR)

void ThrowMemoryException()
{
    throw static_cast<CException*>(CMemoryException::Instance());
}
void ThrowUserException()
{
    throw static_cast<CException*>(CUserException::Instance());
}
void ThrowNotSupportedException()
{
    throw static_cast<CException*>(CNotSupportedException::Instance());
}
void ThrowResourceException()
{
    throw static_cast<CException*>(CResourceException::Instance());
}
