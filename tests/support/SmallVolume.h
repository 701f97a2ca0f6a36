#pragma once
// A small tmpfs volume under a Wine drive letter, for the cases that need a
// full or nearly full disk. The Unix side mounts it, so it needs root there;
// without that Available() is false and the case skips.

#include <windows.h>

#include <cstdlib>
#include <string>

class SmallVolume
{
public:
    explicit SmallVolume(unsigned kilobytes)
    {
        if (!std::getenv("WINEPREFIX"))
            return;
        std::string base = "/tmp/quillpad-volume-" + std::to_string(GetCurrentProcessId());
        m_mountPoint = base + ".d";
        m_marker = base + ".letter";
        std::string letters = "q r s t u v w x y";
        RunUnix("rm -f " + m_marker + "\n" +
                    "mkdir -p " + m_mountPoint + " && mount -t tmpfs -o size=" +
                    std::to_string(kilobytes) + "k tmpfs " + m_mountPoint + " || { echo - > " +
                    m_marker + "; exit 0; }\n" +
                    "for l in " + letters + "; do ln -s " + m_mountPoint +
                    " \"$WINEPREFIX/dosdevices/$l:\" 2>/dev/null && { echo $l > " + m_marker +
                    ".part; mv " + m_marker + ".part " + m_marker + "; exit 0; }; done\n" +
                    "umount " + m_mountPoint + "; echo - > " + m_marker + "\n",
                m_marker);
        std::string letter = ReadUnixFile(m_marker);
        if (!letter.empty() && letter[0] >= 'q' && letter[0] <= 'y')
            m_root = std::string(1, static_cast<char>(letter[0] - 'a' + 'A')) + ":\\";
    }
    ~SmallVolume()
    {
        if (m_mountPoint.empty())
            return;
        std::string done = m_marker + ".gone";
        std::string link =
            m_root.empty() ? "" : "\"$WINEPREFIX/dosdevices/" + std::string(1, m_root[0] - 'A' + 'a') + ":\"";
        RunUnix((link.empty() ? "" : "rm -f " + link + "\n") + "umount -l " + m_mountPoint +
                    " 2>/dev/null; rmdir " + m_mountPoint + "; rm -f " + m_marker + "; touch " +
                    done + "\n",
                done);
        DeleteFileA(WindowsPath(done).c_str());
    }
    SmallVolume(const SmallVolume&) = delete;
    SmallVolume& operator=(const SmallVolume&) = delete;

    bool Available() const { return !m_root.empty(); }
    // "Q:\" or another free letter.
    const std::string& Root() const { return m_root; }

private:
    static std::string WindowsPath(const std::string& unixPath)
    {
        std::string path = "Z:" + unixPath;
        for (char& c : path)
            if (c == '/')
                c = '\\';
        return path;
    }

    static std::string ReadUnixFile(const std::string& unixPath)
    {
        HANDLE file = CreateFileA(WindowsPath(unixPath).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return {};
        char text[16] = {};
        DWORD read = 0;
        ReadFile(file, text, sizeof(text) - 1, &read, nullptr);
        CloseHandle(file);
        return text;
    }

    // Wine starts Unix programs but cannot wait for them: the script leaves a
    // file behind when it is done.
    static void RunUnix(const std::string& script, const std::string& doneMarker)
    {
        std::string scriptPath = doneMarker + ".sh";
        HANDLE file = CreateFileA(WindowsPath(scriptPath).c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return;
        DWORD written = 0;
        WriteFile(file, script.data(), static_cast<DWORD>(script.size()), &written, nullptr);
        CloseHandle(file);

        std::string command = "/bin/sh " + scriptPath;
        STARTUPINFOA startup = {};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION process = {};
        if (CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                           &startup, &process))
        {
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
            for (int tries = 0; tries < 200 && GetFileAttributesA(WindowsPath(doneMarker).c_str()) ==
                                                   INVALID_FILE_ATTRIBUTES;
                 ++tries)
                Sleep(50);
        }
        DeleteFileA(WindowsPath(scriptPath).c_str());
    }

    std::string m_mountPoint;
    std::string m_marker;
    std::string m_root;
};
