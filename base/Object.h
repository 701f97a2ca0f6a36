#pragma once

#include "base/Diagnostics.h"

#include <cstddef>

class CObject;
class CArchive;

// Per-class record: names the class, links to its base and, for creatable
// classes, makes a new instance (templates build documents, frames and views
// through it).
struct ClassInfo
{
    const char* name;
    const ClassInfo* base;
    CObject* (*create)();

    bool IsDerivedFrom(const ClassInfo* other) const;
    CObject* CreateObject() const { return create ? create() : nullptr; }
};

class CObject
{
public:
    static const ClassInfo classInfo;

#ifdef QUILLPAD_DIAGNOSTICS
    virtual ~CObject()
    {
        LiveObjects::Remove(this);
    }
    // Writes the class and the main fields to the debugger output.
    virtual void Dump() const;
    static void* operator new(std::size_t size);
    static void operator delete(void* block) noexcept;
#else
    virtual ~CObject() = default;
#endif
    virtual const ClassInfo* GetObjectClass() const
    {
        return &classInfo;
    }
    virtual void StreamContent(CArchive& archive);

    bool IsKindOf(const ClassInfo* info) const
    {
        return GetObjectClass()->IsDerivedFrom(info);
    }

protected:
#ifdef QUILLPAD_DIAGNOSTICS
    CObject()
    {
        LiveObjects::Add(this);
    }
#else
    CObject() = default;
#endif
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
};

#define DECLARE_CLASS_INFO()                                                                       \
public:                                                                                            \
    static const ClassInfo classInfo;                                                              \
    const ClassInfo* GetObjectClass() const override                                               \
    {                                                                                              \
        return &classInfo;                                                                         \
    }

#define DEFINE_CLASS_INFO(cls, baseCls)                                                            \
    const ClassInfo cls::classInfo = {#cls, &baseCls::classInfo, nullptr};

#define DEFINE_CREATABLE_CLASS(cls, baseCls)                                                       \
    const ClassInfo cls::classInfo = {#cls, &baseCls::classInfo,                                   \
                                      []() -> CObject*                                             \
                                      {                                                            \
                                          return new cls;                                          \
                                      }};
