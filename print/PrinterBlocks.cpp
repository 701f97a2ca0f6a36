#include "print/PrinterBlocks.h"

#include "base/Handles.h"

#include <cstddef>
#include <cstring>

namespace
{
// The zero-terminated name at offset, or none when it does not end inside the block.
std::optional<std::string> NameAt(const char* base, SIZE_T size, WORD offset)
{
    if (offset < sizeof(DEVNAMES) || offset >= size)
        return std::nullopt;
    const char* start = base + offset;
    const void* end = memchr(start, '\0', size - offset);
    if (!end)
        return std::nullopt;
    return std::string(start, static_cast<const char*>(end));
}

// The device mode in the block when the block holds all of it, else null (the
// driver's defaults are used then).
const DEVMODEA* WholeDeviceMode(const CGlobalBlockLock& lock)
{
    const auto* mode = static_cast<const DEVMODEA*>(lock.Data());
    constexpr SIZE_T HEADER_END = offsetof(DEVMODEA, dmDriverExtra) + sizeof(WORD);
    if (!mode || lock.Size() < HEADER_END)
        return nullptr;
    return SIZE_T{mode->dmSize} + mode->dmDriverExtra <= lock.Size() ? mode : nullptr;
}

// No real printer, driver or port has a longer name, and the platform's context
// maker overflows on such names: they never reach it.
bool NameFits(const std::string& name)
{
    return name.size() <= MAX_PRINTER_NAME_LENGTH;
}

HDC CreatePrinterContext(const std::string& driver, const std::string& device,
                         const std::string& port, const DEVMODEA* mode)
{
    if (!NameFits(driver) || !NameFits(device) || !NameFits(port))
        return nullptr;
    return CreateDCA(driver.c_str(), device.c_str(), port.c_str(), mode);
}
} // namespace

std::optional<DeviceNames> ReadDeviceNames(HGLOBAL devNames)
{
    CGlobalBlockLock lock(devNames);
    SIZE_T size = lock.Size();
    if (size < sizeof(DEVNAMES))
        return std::nullopt;
    const auto* base = static_cast<const char*>(lock.Data());
    DEVNAMES header;
    memcpy(&header, base, sizeof(header));
    std::optional<std::string> driver = NameAt(base, size, header.wDriverOffset);
    std::optional<std::string> device = NameAt(base, size, header.wDeviceOffset);
    std::optional<std::string> port = NameAt(base, size, header.wOutputOffset);
    if (!driver || !device || !port)
        return std::nullopt;
    return DeviceNames{*driver, *device, *port, (header.wDefault & DN_DEFAULTPRN) != 0};
}

HDC CreateDeviceContextFromHandles(HGLOBAL devNames, HGLOBAL devMode)
{
    std::optional<DeviceNames> names = ReadDeviceNames(devNames);
    if (!names)
        return nullptr;
    CGlobalBlockLock mode(devMode);
    return CreatePrinterContext(names->driver, names->device, names->port, WholeDeviceMode(mode));
}

HDC CreatePrintToContext(const DeviceNames& names)
{
    return CreatePrinterContext(names.driver, names.device, names.port, nullptr);
}

void FreeGlobalBlock(HGLOBAL block)
{
    if (!block)
        return;
    for (UINT locks = GlobalFlags(block) & GMEM_LOCKCOUNT; locks > 0; --locks)
        GlobalUnlock(block);
    GlobalFree(block);
}
