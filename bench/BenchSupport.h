#pragma once
// Shared by the benchmark programs: an application object that prints its
// message boxes instead of showing them, and a fine-grained clock.

#include <windows.h>

#include <cstdio>

#include "app/WinApp.h"

class CBenchApp : public CWinApp
{
public:
    bool InitInstance() override { return true; }
    int ShowMessageBox(const char* text, UINT, UINT) override
    {
        std::printf("message: %s\n", text);
        return IDOK;
    }
};

inline double NowSeconds()
{
    static LARGE_INTEGER frequency = []
    {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}
