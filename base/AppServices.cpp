#include "base/AppServices.h"

#include "base/MessageFormat.h"

#include <string>

CAppServices* CAppServices::s_pCurrent = nullptr;

HINSTANCE CAppServices::ResourceHandle()
{
    HINSTANCE instance = s_pCurrent ? s_pCurrent->InstanceHandle() : nullptr;
    return instance ? instance : GetModuleHandleA(nullptr);
}

int CAppServices::MessageBoxById(UINT id, UINT type, UINT helpId)
{
    std::string text = LoadResourceString(id, 0);
    return ShowMessageBox(text.c_str(), type, helpId == static_cast<UINT>(-1) ? id : helpId);
}

int CAppServices::MessageBoxText(const char* text, UINT type, UINT helpId)
{
    return ShowMessageBox(text, type, helpId);
}
