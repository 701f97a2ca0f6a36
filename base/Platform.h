#pragma once

// Platform generation, read once at start-up. Tests may change the flags to
// reach the paths of other platform families.
struct PlatformFlags
{
    bool version4 = true;      // sunken edges, borderless status bar, Explorer-style dialogs
    bool newShell = true;      // version 4 and the program marked for subsystem 4.0
    bool family95 = false;     // the edit control hands out no text buffer
    bool doubleByte = false;   // the system code page has double-byte characters
    bool wine = false;         // Wine: a new file cannot take an old file's Unix mode
    unsigned version = 0x0400; // major in the high byte, minor in the low byte
};

PlatformFlags& Platform();
void ReadPlatformFlags();
