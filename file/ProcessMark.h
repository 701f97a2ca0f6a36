#pragma once

#include <windows.h>

#include <string>

// A process as files it leaves name it: its id and its start time, so that a
// later process with the same id is never taken for it.
struct ProcessMark
{
    DWORD id = 0;
    ULONGLONG startTime = 0;

    static ProcessMark Current();
    // "<id>-<start time>-" in hex: how the names of its files begin.
    std::string FilePrefix() const;
    // Reads a name "<id>-<start time>-<serial><extension>", or the same with
    // unfinishedSuffix after it (unfinished is then set).
    static bool FromFileName(const std::string& name, const std::string& extension,
                             const std::string& unfinishedSuffix, ProcessMark& owner,
                             bool& unfinished);
    // Whether it still runs; one we may not look at counts as running, so
    // what it left is never touched.
    bool Runs() const;
};
