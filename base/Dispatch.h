#pragma once
// Dispatch tables: each command-target class lists the commands, updates and
// window messages it answers; lookups walk from the derived class's table to
// its bases.

#include <windows.h>

#include "base/UiConstants.h"

class CCmdTarget;
class CCmdUI;

enum class HandlerShape : UINT
{
    VoidNoArgs,   // handler()                 always handled
    HandledById,  // handler(id) -> bool       handled when true
    VoidById,     // handler(id)               always handled
    UpdateUi,     // handler(ui)               handled unless passed on
    UpdateUiById, // handler(ui, id)           as UpdateUi
    Reflected,    // handler() -> bool         handled when true
    Message,      // handler(wParam, lParam) -> LRESULT
};

struct DispatchArgs
{
    UINT id;
    void* extra;
    WPARAM wParam;
    LPARAM lParam;
};

using DispatchThunk = LRESULT (*)(CCmdTarget* target, const DispatchArgs& args);

struct DispatchEntry
{
    UINT message;
    int code;
    UINT firstId;
    UINT lastId;
    HandlerShape shape;
    DispatchThunk thunk;
    const UINT* registeredMessage; // rows for registered messages point at their number
};

struct DispatchTable
{
    const DispatchTable* base;
    const DispatchEntry* entries; // ended by a row whose thunk is null
};

// Optional out-record: when given, the matching target fills it instead of
// calling the handler.
struct HandlerProbe
{
    CCmdTarget* target = nullptr;
    const DispatchEntry* entry = nullptr;
};

namespace dispatch_detail
{
template <class F> struct MemberOf;
template <class T, class R, class... A> struct MemberOf<R (T::*)(A...)>
{
    using Class = T;
};
template <auto Fn> using ClassOf = typename MemberOf<decltype(Fn)>::Class;

template <auto Fn> LRESULT CallVoid(CCmdTarget* t, const DispatchArgs&)
{
    (static_cast<ClassOf<Fn>*>(t)->*Fn)();
    return TRUE;
}
template <auto Fn> LRESULT CallBool(CCmdTarget* t, const DispatchArgs&)
{
    return (static_cast<ClassOf<Fn>*>(t)->*Fn)();
}
template <auto Fn> LRESULT CallHandledById(CCmdTarget* t, const DispatchArgs& a)
{
    return (static_cast<ClassOf<Fn>*>(t)->*Fn)(a.id);
}
template <auto Fn> LRESULT CallVoidById(CCmdTarget* t, const DispatchArgs& a)
{
    (static_cast<ClassOf<Fn>*>(t)->*Fn)(a.id);
    return TRUE;
}
template <auto Fn> LRESULT CallUpdate(CCmdTarget* t, const DispatchArgs& a)
{
    (static_cast<ClassOf<Fn>*>(t)->*Fn)(static_cast<CCmdUI*>(a.extra));
    return TRUE;
}
template <auto Fn> LRESULT CallUpdateById(CCmdTarget* t, const DispatchArgs& a)
{
    (static_cast<ClassOf<Fn>*>(t)->*Fn)(static_cast<CCmdUI*>(a.extra), a.id);
    return TRUE;
}
template <auto Fn> LRESULT CallMessage(CCmdTarget* t, const DispatchArgs& a)
{
    return (static_cast<ClassOf<Fn>*>(t)->*Fn)(a.wParam, a.lParam);
}
} // namespace dispatch_detail

// Row builders. Handlers are named as template arguments so that each row gets
// a type-checked thunk and the tables stay constant data.
template <auto Fn> constexpr DispatchEntry OnCommand(UINT id)
{
    return {
        WM_COMMAND, CODE_COMMAND, id, id, HandlerShape::VoidNoArgs, &dispatch_detail::CallVoid<Fn>,
        nullptr};
}

template <auto Fn> constexpr DispatchEntry OnCommandHandled(UINT firstId, UINT lastId)
{
    return {WM_COMMAND,
            CODE_COMMAND,
            firstId,
            lastId,
            HandlerShape::HandledById,
            &dispatch_detail::CallHandledById<Fn>,
            nullptr};
}

template <auto Fn> constexpr DispatchEntry OnCommandHandled(UINT id)
{
    return OnCommandHandled<Fn>(id, id);
}

template <auto Fn> constexpr DispatchEntry OnCommandRange(UINT firstId, UINT lastId)
{
    return {WM_COMMAND, CODE_COMMAND,           firstId,
            lastId,     HandlerShape::VoidById, &dispatch_detail::CallVoidById<Fn>,
            nullptr};
}

// handler(id): one handler serving several commands tells them apart by id.
template <auto Fn> constexpr DispatchEntry OnCommandById(UINT id)
{
    return OnCommandRange<Fn>(id, id);
}

template <auto Fn> constexpr DispatchEntry OnUpdate(UINT id)
{
    return {WM_COMMAND, CODE_UPDATE_UI,         id,
            id,         HandlerShape::UpdateUi, &dispatch_detail::CallUpdate<Fn>,
            nullptr};
}

template <auto Fn> constexpr DispatchEntry OnUpdateRange(UINT firstId, UINT lastId)
{
    return {WM_COMMAND,
            CODE_UPDATE_UI,
            firstId,
            lastId,
            HandlerShape::UpdateUiById,
            &dispatch_detail::CallUpdateById<Fn>,
            nullptr};
}

// A control notification (WM_COMMAND with a notification code) from control id.
template <auto Fn> constexpr DispatchEntry OnNotification(UINT notifyCode, UINT id)
{
    return {WM_COMMAND, static_cast<int>(notifyCode), id,
            id,         HandlerShape::VoidNoArgs,     &dispatch_detail::CallVoid<Fn>,
            nullptr};
}

// A notification reflected back to the control that sent it; the handler
// answers whether it handled it.
template <auto Fn> constexpr DispatchEntry OnReflectedNotification(UINT notifyCode)
{
    return {MSG_REFLECT_COMMAND,     static_cast<int>(notifyCode),   0,      0,
            HandlerShape::Reflected, &dispatch_detail::CallBool<Fn>, nullptr};
}

template <auto Fn> constexpr DispatchEntry OnMessage(UINT message)
{
    return {message, 0, 0, 0, HandlerShape::Message, &dispatch_detail::CallMessage<Fn>, nullptr};
}

template <auto Fn> constexpr DispatchEntry OnRegisteredMessage(const UINT* registered)
{
    return {0xC000, 0, 0, 0, HandlerShape::Message, &dispatch_detail::CallMessage<Fn>, registered};
}

#define DECLARE_DISPATCH_TABLE()                                                                   \
public:                                                                                            \
    static const DispatchEntry dispatchRows[];                                                     \
    static const DispatchTable dispatchTable;                                                      \
    const DispatchTable* GetDispatchTable() const override                                         \
    {                                                                                              \
        return &dispatchTable;                                                                     \
    }

// DEFINE_DISPATCH_TABLE(CClass, CBase, rows...) defines the table of CClass,
// searched before the table of CBase.
#define DEFINE_DISPATCH_TABLE(cls, baseCls, ...)                                                   \
    const DispatchEntry cls::dispatchRows[] = {__VA_ARGS__ __VA_OPT__(, ){}};                      \
    const DispatchTable cls::dispatchTable = {&baseCls::dispatchTable, cls::dispatchRows};
