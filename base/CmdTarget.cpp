#include "base/CmdTarget.h"

#include "base/CmdUI.h"

#include <mutex>

DEFINE_CLASS_INFO(CCmdTarget, CObject)

const DispatchEntry CCmdTarget::dispatchRows[] = {{}};
const DispatchTable CCmdTarget::dispatchTable = {nullptr, CCmdTarget::dispatchRows};

namespace
{
// Last lookup result per (message, table); the tables never change at run time.
struct MessageCacheEntry
{
    UINT message;
    const DispatchTable* table;
    const DispatchEntry* entry;
};

constexpr size_t MESSAGE_CACHE_SIZE = 512;
MessageCacheEntry g_messageCache[MESSAGE_CACHE_SIZE];
std::mutex g_messageCacheLock;

bool IsUpdateRow(const DispatchEntry& e)
{
    return e.message == WM_COMMAND && e.code == CODE_UPDATE_UI;
}

bool MatchesMessage(const DispatchEntry& e, UINT message)
{
    if (e.registeredMessage)
        return message >= 0xC000 && *e.registeredMessage == message;
    return e.message == message && e.code == 0 && e.firstId == 0 && e.lastId == 0 &&
           e.message != WM_COMMAND;
}

const DispatchEntry* SearchMessage(const DispatchTable* table, UINT message)
{
    for (; table; table = table->base)
        for (const DispatchEntry* e = table->entries; e->thunk; ++e)
            if (MatchesMessage(*e, message))
                return e;
    return nullptr;
}

LRESULT CallEntry(CCmdTarget* target, const DispatchEntry& e, UINT id, void* extra)
{
    return e.thunk(target, DispatchArgs{id, extra, 0, 0});
}

bool HandledResult(const DispatchEntry& e, LRESULT result, void* extra)
{
    switch (e.shape)
    {
    case HandlerShape::HandledById:
    case HandlerShape::Reflected:
        return result != 0;
    case HandlerShape::UpdateUi:
    case HandlerShape::UpdateUiById:
    {
        auto* ui = static_cast<CCmdUI*>(extra);
        bool passedOn = ui->m_bPassOn;
        ui->m_bPassOn = false;
        return !passedOn;
    }
    default:
        return true;
    }
}
} // namespace

const DispatchEntry* CCmdTarget::FindCommandEntry(const DispatchTable* table, UINT id, int code)
{
    UINT message = WM_COMMAND;
    int notify = code;
    if (code != CODE_UPDATE_UI)
    {
        UINT high = HIWORD(static_cast<UINT>(code));
        message = high ? high : WM_COMMAND;
        notify = LOWORD(static_cast<UINT>(code));
    }
    for (; table; table = table->base)
        for (const DispatchEntry* e = table->entries; e->thunk; ++e)
        {
            bool codeMatches = code == CODE_UPDATE_UI
                                   ? IsUpdateRow(*e)
                                   : (e->message == message && e->code == notify);
            if (codeMatches && id >= e->firstId && id <= e->lastId &&
                e->shape != HandlerShape::Message)
                return e;
        }
    return nullptr;
}

const DispatchEntry* CCmdTarget::FindMessageEntry(const DispatchTable* table, UINT message)
{
    std::lock_guard<std::mutex> lock(g_messageCacheLock);
    size_t index = (message ^ reinterpret_cast<uintptr_t>(table)) & (MESSAGE_CACHE_SIZE - 1);
    MessageCacheEntry& slot = g_messageCache[index];
    if (slot.table != table || slot.message != message)
        slot = {message, table, SearchMessage(table, message)};
    return slot.entry;
}

bool CCmdTarget::DispatchOwn(UINT id, int code, void* extra, HandlerProbe* probe)
{
    const DispatchEntry* e = FindCommandEntry(GetDispatchTable(), id, code);
    if (!e)
        return false;
    if (probe)
    {
        probe->target = this;
        probe->entry = e;
        return true;
    }
    return HandledResult(*e, CallEntry(this, *e, id, extra), extra);
}

bool CCmdTarget::RouteCommand(UINT id, int code, void* extra, HandlerProbe* probe)
{
    return DispatchOwn(id, code, extra, probe);
}
