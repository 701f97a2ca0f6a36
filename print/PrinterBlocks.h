#pragma once
// The two blocks of a printer selection: reading the device names, making a
// printer context from them (or from a print-to request), and releasing them.

#include <windows.h>

#include <optional>
#include <string>

// The longest printer, driver or port name the platform knows: longer ones are
// refused without asking it.
constexpr size_t MAX_PRINTER_NAME_LENGTH = MAX_PATH - 1;

struct DeviceNames
{
    std::string driver;
    std::string device;
    std::string port;
    bool isDefault = false; // DN_DEFAULTPRN: the system's default printer
};

// The names of a device-names block; none for a null block, one that cannot be
// locked, or one whose offsets or names do not lie inside it.
std::optional<DeviceNames> ReadDeviceNames(HGLOBAL devNames);

// A context for the printer the names block names, with the device mode if one is
// given (and whole); null when there are no usable names (none, or one too long)
// or the platform refuses.
HDC CreateDeviceContextFromHandles(HGLOBAL devNames, HGLOBAL devMode);

// A context for the printer a print-to request names (printer, driver, port), with
// the driver's default settings; null when a name is too long or the platform has
// no such printer.
HDC CreatePrintToContext(const DeviceNames& names);

// Frees a block of a printer selection, dropping every lock left on it first.
// A null block is ignored.
void FreeGlobalBlock(HGLOBAL block);
