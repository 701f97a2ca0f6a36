/*
 * Marks files with the id and creation time of their process, in hex at the start of the name, and
 * reads the mark back to tell whether that process still runs.
 */
#include "file/ProcessMark.h"

#include "base/Handles.h"

#include <cstdio>

namespace
{
ULONGLONG StartTimeOf(HANDLE process)
{
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user))
        return 0;
    return (static_cast<ULONGLONG>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}
} // namespace

ProcessMark ProcessMark::Current()
{
    return {GetCurrentProcessId(), StartTimeOf(GetCurrentProcess())};
}

bool ProcessMark::Runs() const
{
    OwnedKernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
    if (!process)
        return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    // An ended process can still be opened while someone holds a handle to it, so the exit code is
    // checked as well.
    return GetExitCodeProcess(process.get(), &code) && code == STILL_ACTIVE &&
           StartTimeOf(process.get()) == startTime;
}

std::string ProcessMark::FilePrefix() const
{
    char prefix[40];
    snprintf(prefix, sizeof prefix, "%lx-%llx-", id, startTime);
    return prefix;
}

bool ProcessMark::FromFileName(const std::string& name, const std::string& extension,
                               const std::string& unfinishedSuffix, ProcessMark& owner,
                               bool& unfinished)
{
    unsigned long processId = 0;
    unsigned long long start = 0;
    unsigned serial = 0;
    int used = 0;
    // The %n is not counted in the result. For "1a4-1d9f-3.qps" used becomes 10, which leaves
    // ".qps" to compare.
    if (sscanf(name.c_str(), "%lx-%llx-%u%n", &processId, &start, &serial, &used) != 3)
        return false;
    std::string rest = name.substr(static_cast<size_t>(used));
    unfinished = rest == extension + unfinishedSuffix;
    if (!unfinished && rest != extension)
        return false;
    owner = {processId, start};
    return true;
}
