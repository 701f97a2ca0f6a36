#pragma once

#include <windows.h>

// What a new document window takes from the template that makes it: the menu
// and accelerators its kind of document shares. CDocTemplate implements it.
class CFrameTemplate
{
public:
    virtual HMENU SharedMenu() const = 0;
    virtual HACCEL SharedAccelerators() const = 0;

protected:
    ~CFrameTemplate() = default;
};
