#pragma once
// Runs a shell script on the Unix side of Wine, for what a Windows program
// cannot see or do there: file modes, links, mounts.

#include <windows.h>

#include <cstdlib>
#include <string>

namespace UnixShell
{

// "Z:" + the Unix path with backslashes.
inline std::string WindowsPath(const std::string& unixPath)
{
    std::string path = "Z:" + unixPath;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// The Unix path of a Windows path under Wine; empty elsewhere.
inline std::string UnixPathOf(const std::string& windowsPath)
{
    using ToUnix = char*(CDECL*)(LPCWSTR);
    auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (!toUnix)
        return {};
    wchar_t wide[MAX_PATH] = {};
    MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, wide, MAX_PATH);
    char* unixPath = toUnix(wide);
    std::string path = unixPath ? unixPath : "";
    HeapFree(GetProcessHeap(), 0, unixPath);
    return path;
}

// A Unix path for this process's scratch files. Processes of two prefixes may
// have the same Windows process id, so the names live inside the prefix.
inline std::string ScratchBase(const std::string& what)
{
    const char* prefix = std::getenv("WINEPREFIX");
    return std::string(prefix ? prefix : "/tmp") + "/quillpad-" + what + "-" +
           std::to_string(GetCurrentProcessId());
}

// The first bytes of a small file, or empty.
inline std::string ReadSmallFile(const std::string& unixPath)
{
    char text[64] = {};
    HANDLE file = CreateFileA(WindowsPath(unixPath).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return text;
    DWORD read = 0;
    ReadFile(file, text, sizeof(text) - 1, &read, nullptr);
    CloseHandle(file);
    return text;
}

// The script with every @ replaced by base, the Unix base name of its scratch files.
inline std::string WithBase(const std::string& script, const std::string& base)
{
    std::string expanded;
    for (char c : script)
        expanded += c == '@' ? base : std::string(1, c);
    return expanded;
}

// Wine starts Unix programs but cannot wait for them: the script leaves
// doneFile behind when it has finished.
inline void Run(const std::string& script, const std::string& doneFile)
{
    constexpr int POLL_MS = 20;
    constexpr int MAX_POLLS = 500; // ten seconds
    const std::string scriptFile = doneFile + ".sh";
    HANDLE file = CreateFileA(WindowsPath(scriptFile).c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, script.data(), static_cast<DWORD>(script.size()), &written, nullptr);
    CloseHandle(file);

    std::string command = "/bin/sh " + scriptFile;
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                       &process))
    {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        const std::string done = WindowsPath(doneFile);
        for (int tries = 0;
             tries < MAX_POLLS && GetFileAttributesA(done.c_str()) == INVALID_FILE_ATTRIBUTES;
             ++tries)
            Sleep(POLL_MS);
    }
    DeleteFileA(WindowsPath(scriptFile).c_str());
}

// The output of one command line (its first 63 bytes, trailing newline removed).
inline std::string Output(const std::string& command)
{
    static int calls = 0;
    const std::string base = ScratchBase("unix") + "-" + std::to_string(++calls);
    Run("{ " + command + "; } > " + base + ".out 2>&1; touch " + base + ".done\n", base + ".done");
    std::string text = ReadSmallFile(base + ".out");
    DeleteFileA(WindowsPath(base + ".out").c_str());
    DeleteFileA(WindowsPath(base + ".done").c_str());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

} // namespace UnixShell
