#pragma once

#include <windows.h>

// One lock on a movable global block for as long as the object lives.
class CGlobalBlockLock
{
public:
    explicit CGlobalBlockLock(HGLOBAL block)
        : m_hBlock(block), m_pData(block ? GlobalLock(block) : nullptr)
    {
    }
    ~CGlobalBlockLock()
    {
        if (m_pData)
            GlobalUnlock(m_hBlock);
    }
    CGlobalBlockLock(const CGlobalBlockLock&) = delete;
    CGlobalBlockLock& operator=(const CGlobalBlockLock&) = delete;

    // Null when there is no block or it could not be locked.
    void* Data() const { return m_pData; }
    SIZE_T Size() const { return m_pData ? GlobalSize(m_hBlock) : 0; }

private:
    HGLOBAL m_hBlock;
    void* m_pData;
};
