#include "base/Platform.h"

#include <windows.h>

PlatformFlags& Platform()
{
    static PlatformFlags s_flags;
    return s_flags;
}

namespace
{
// GetVersion is deprecated but still the plain answer the flags need.
DWORD PlatformVersionWord()
{
    using GetVersionFn = DWORD(WINAPI*)();
    auto fn = reinterpret_cast<GetVersionFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetVersion")));
    return fn ? fn() : 0x00000004;
}

bool SubsystemAtLeast4()
{
    auto* base = reinterpret_cast<const BYTE*>(GetModuleHandleA(nullptr));
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    return nt->OptionalHeader.MajorSubsystemVersion >= 4;
}
} // namespace

void ReadPlatformFlags()
{
    DWORD word = PlatformVersionWord();
    PlatformFlags& flags = Platform();
    unsigned major = LOBYTE(LOWORD(word));
    unsigned minor = HIBYTE(LOWORD(word));
    flags.version = (major << 8) | minor;
    flags.version4 = major >= 4;
    flags.newShell = flags.version4 && SubsystemAtLeast4();
    flags.family95 = (word & 0x80000000u) != 0;
    flags.doubleByte = GetSystemMetrics(SM_DBCSENABLED) != 0;
    flags.wine = GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
}
