#include "base/Object.h"

const ClassInfo CObject::classInfo = {"CObject", nullptr, nullptr};

bool ClassInfo::IsDerivedFrom(const ClassInfo* other) const
{
    for (const ClassInfo* info = this; info; info = info->base)
        if (info == other)
            return true;
    return false;
}

void CObject::StreamContent(CArchive&) {}

#ifdef QUILLPAD_DIAGNOSTICS
void CObject::Dump() const
{
    TraceLine("a %s at %p\n", GetObjectClass()->name, static_cast<const void*>(this));
}

// Not inlined, so that the return address is the place of the new expression.
__attribute__((noinline)) void* CObject::operator new(std::size_t size)
{
    void* block = ::operator new(size);
    LiveObjects::NoteAllocation(block, size, __builtin_return_address(0));
    return block;
}

void CObject::operator delete(void* block) noexcept
{
    ::operator delete(block);
}
#endif
