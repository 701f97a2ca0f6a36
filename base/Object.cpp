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
