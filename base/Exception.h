#pragma once

#include <windows.h>

#include "base/Object.h"

// Failures are raised as pointers to exception objects. Those made for one
// raise live on the heap and are deleted by their handler through Delete();
// the simple exceptions are process-wide objects that Delete() leaves alone.
class CException : public CObject
{
    DECLARE_CLASS_INFO()

public:
    explicit CException(bool autoDelete = true) : m_bAutoDelete(autoDelete) {}

    virtual bool FormatErrorText(char* buffer, UINT size, UINT* helpId) const;
    virtual int ReportSelf(UINT type = MB_OK, UINT fallbackId = 0) const;

    void Delete();

protected:
    bool m_bAutoDelete;
    bool m_bReadyForDelete = false;
};

class CSimpleException : public CException
{
    DECLARE_CLASS_INFO()

public:
    explicit CSimpleException(UINT messageId) : CException(false), m_nMessageId(messageId) {}

    bool FormatErrorText(char* buffer, UINT size, UINT* helpId) const override;

private:
    static constexpr int TEXT_SIZE = 128;
    UINT m_nMessageId;
    mutable bool m_bLoaded = false;
    mutable bool m_bAvailable = false;
    mutable char m_szMessage[TEXT_SIZE] = {};
};

class CMemoryException : public CSimpleException
{
    DECLARE_CLASS_INFO()

public:
    static CMemoryException* Instance();

private:
    CMemoryException();
};

class CNotSupportedException : public CSimpleException
{
    DECLARE_CLASS_INFO()

public:
    static CNotSupportedException* Instance();

private:
    CNotSupportedException();
};

class CResourceException : public CSimpleException
{
    DECLARE_CLASS_INFO()

public:
    static CResourceException* Instance();

private:
    CResourceException();
};

// Raising it means the user has already been told; reports stay silent.
class CUserException : public CSimpleException
{
    DECLARE_CLASS_INFO()

public:
    static CUserException* Instance();

private:
    CUserException();
};

[[noreturn]] void ThrowMemoryException();
[[noreturn]] void ThrowUserException();
[[noreturn]] void ThrowNotSupportedException();
[[noreturn]] void ThrowResourceException();
