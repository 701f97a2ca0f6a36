#include "base/Diagnostics.h"

#include <cstdarg>
#include <cstdio>

namespace
{
constexpr size_t TRACE_BUFFER = 1024; // a DDE command line and its words
} // namespace

void TraceLine(const char* format, ...)
{
    char line[TRACE_BUFFER];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(line, sizeof(line), format, arguments);
    va_end(arguments);
    OutputDebugStringA(line);
}

#ifdef QUILLPAD_DIAGNOSTICS

#include "base/Object.h"

#include <map>
#include <string>

namespace
{
constexpr const char* ASSERTION_CAPTION = "Assertion failed";

struct LiveObject
{
    void* creator;
};

struct Registry
{
    std::map<const CObject*, LiveObject> objects;
    const char* pendingBlock = nullptr; // the block the next constructed object lies in
    size_t pendingSize = 0;
    void* pendingCreator = nullptr;
};

// Never destroyed: objects may still come and go while statics are destroyed.
Registry& TheRegistry()
{
    static Registry* registry = new Registry;
    return *registry;
}

uintptr_t ModuleOffset(void* address)
{
    HMODULE module = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<const char*>(address), &module))
        return reinterpret_cast<uintptr_t>(address);
    return reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(module);
}
} // namespace

void ReportFailedAssertion(const char* file, int line, const char* expression)
{
    char text[TRACE_BUFFER];
    snprintf(text, sizeof(text), "Assertion failed: %s, file %s, line %d\n", expression, file,
             line);
    OutputDebugStringA(text);
    switch (MessageBoxA(GetActiveWindow(), text, ASSERTION_CAPTION,
                        MB_ABORTRETRYIGNORE | MB_ICONHAND | MB_TASKMODAL | MB_SETFOREGROUND))
    {
    case IDABORT:
        ExitProcess(3);
    case IDRETRY:
        DebugBreak();
        break;
    default:
        break;
    }
}

namespace LiveObjects
{
void NoteAllocation(void* block, size_t size, void* creator)
{
    Registry& registry = TheRegistry();
    registry.pendingBlock = static_cast<const char*>(block);
    registry.pendingSize = size;
    registry.pendingCreator = creator;
}

void Add(const CObject* object)
{
    Registry& registry = TheRegistry();
    auto* at = reinterpret_cast<const char*>(object);
    if (!registry.pendingBlock || at < registry.pendingBlock ||
        at >= registry.pendingBlock + registry.pendingSize)
        return; // not on the heap: static or on the stack
    registry.objects[object] = {registry.pendingCreator};
    registry.pendingBlock = nullptr;
}

void Remove(const CObject* object)
{
    TheRegistry().objects.erase(object);
}

void Report()
{
    const auto& objects = TheRegistry().objects;
    if (objects.empty())
    {
        OutputDebugStringA("No objects of the program's own classes are alive at exit.\n");
        return;
    }
    std::map<std::string, std::map<uintptr_t, int>> byClass;
    for (const auto& [object, live] : objects)
        ++byClass[object->GetObjectClass()->name][ModuleOffset(live.creator)];
    TraceLine("Warning: %u objects of the program's own classes are alive at exit:\n",
              static_cast<unsigned>(objects.size()));
    for (const auto& [name, creators] : byClass)
        for (const auto& [offset, count] : creators)
            TraceLine("  %s: %d, created at module offset 0x%llX\n", name.c_str(), count,
                      static_cast<unsigned long long>(offset));
    for (const auto& [object, live] : objects)
        object->Dump();
}
} // namespace LiveObjects

#endif
