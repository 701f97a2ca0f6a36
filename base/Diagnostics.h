#pragma once
// Diagnostics for developers, never seen by users: lines to the debugger
// output in every build; in the debug build (QUILLPAD_DIAGNOSTICS) also
// assertions, object dumps and the report of objects still alive at exit.

#include <windows.h>

// Formats a line as printf does and writes it to the debugger output.
void TraceLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

#ifdef QUILLPAD_DIAGNOSTICS

// An invariant of our own: on failure the file, line and expression go to the
// debugger output and to a box that offers Abort, Retry (break into the
// debugger) and Ignore.
#define QP_ASSERT(expression)                                                                      \
    ((expression) ? (void)0 : ReportFailedAssertion(__FILE__, __LINE__, #expression))

void ReportFailedAssertion(const char* file, int line, const char* expression);

class CObject;

// Heap objects of the program's own classes, from construction to destruction.
namespace LiveObjects
{
// Called by the class's operator new: the block about to hold an object, and
// where in the program it was asked for.
void NoteAllocation(void* block, size_t size, void* creator);
void Add(const CObject* object);
void Remove(const CObject* object);
// Writes the classes and counts of the objects still alive, or that there are none.
void Report();
} // namespace LiveObjects

// Reports, when it goes, what is still alive; defined first, it goes last.
struct CLeakReport
{
    ~CLeakReport() { LiveObjects::Report(); }
};

#else

#define QP_ASSERT(expression) ((void)0)

struct CLeakReport
{
};

#endif
