#pragma once

#include "base/Dispatch.h"
#include "base/Object.h"

// Base of everything that commands can reach: application, templates,
// documents, views and windows.
class CCmdTarget : public CObject
{
    DECLARE_CLASS_INFO()

public:
    static const DispatchEntry dispatchRows[];
    static const DispatchTable dispatchTable;
    virtual const DispatchTable* GetDispatchTable() const { return &dispatchTable; }

    // Offers a request along this target's chain; true when some target handled it.
    virtual bool RouteCommand(UINT id, int code, void* extra, HandlerProbe* probe);

    // Only this object's own tables, no chain.
    bool DispatchOwn(UINT id, int code, void* extra, HandlerProbe* probe);

    // First matching row for a command request, or null.
    static const DispatchEntry* FindCommandEntry(const DispatchTable* table, UINT id, int code);

    // Row for a plain window message, through the process-wide cache.
    static const DispatchEntry* FindMessageEntry(const DispatchTable* table, UINT message);
};
