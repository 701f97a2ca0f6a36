#pragma once
// Printer-selection blocks built by hand, as the platform's dialogs return them.

#include <windows.h>

#include <commdlg.h>

#include <cstring>
#include <string>

#include "print/PrinterBlocks.h"

// A movable block holding exactly these bytes.
inline HGLOBAL BlockOfBytes(const std::string& bytes)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.size());
    memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

// The 8-byte header of a device-names block.
inline std::string DevNamesHeader(WORD driver, WORD device, WORD port, WORD flags)
{
    DEVNAMES header = {driver, device, port, flags};
    return std::string(reinterpret_cast<const char*>(&header), sizeof(header));
}

inline HGLOBAL MakeDeviceNamesBlock(const DeviceNames& names)
{
    WORD driver = sizeof(DEVNAMES);
    auto device = static_cast<WORD>(driver + names.driver.size() + 1);
    auto port = static_cast<WORD>(device + names.device.size() + 1);
    std::string tail = names.driver + '\0' + names.device + '\0' + names.port + '\0';
    return BlockOfBytes(DevNamesHeader(driver, device, port, names.isDefault ? DN_DEFAULTPRN : 0) +
                        tail);
}

// A block that GlobalFree has not released.
inline bool IsLiveBlock(HGLOBAL block)
{
    return block && GlobalSize(block) != 0;
}

inline UINT LockCount(HGLOBAL block)
{
    return GlobalFlags(block) & GMEM_LOCKCOUNT;
}
