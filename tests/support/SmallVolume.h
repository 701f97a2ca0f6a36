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
        m_base = "/tmp/quillpad-volume-" + std::to_string(GetCurrentProcessId());
        // ln -n: an existing letter is a link to a folder, which ln would otherwise enter.
        RunUnix(Expand("mkdir -p @.d && mount -t tmpfs -o size=" + std::to_string(kilobytes) +
                       "k tmpfs @.d || { echo - > @.letter; exit 0; }\n"
                       "for l in q r s t u v w x y; do\n"
                       "  ln -sn @.d \"$WINEPREFIX/dosdevices/$l:\" 2>/dev/null &&\n"
                       "    { echo $l > @.part; mv @.part @.letter; exit 0; }\n"
                       "done\n"
                       "umount @.d; echo - > @.letter\n"),
                m_base + ".letter");
        char letter = ReadUnixFile(m_base + ".letter")[0];
        if (letter >= 'q' && letter <= 'y')
            m_root = std::string(1, static_cast<char>(letter - 'a' + 'A')) + ":\\";
    }
    ~SmallVolume()
    {
        if (m_base.empty())
            return;
        std::string unlink = Available() ? "rm -f \"$WINEPREFIX/dosdevices/" +
                                               std::string(1, m_root[0] - 'A' + 'a') + ":\"\n"
                                         : "";
        RunUnix(
            Expand(unlink + "umount -l @.d 2>/dev/null; rmdir @.d; rm -f @.letter; touch @.gone\n"),
            m_base + ".gone");
        DeleteFileA(WindowsPath(m_base + ".gone").c_str());
    }
    SmallVolume(const SmallVolume&) = delete;
    SmallVolume& operator=(const SmallVolume&) = delete;

    bool Available() const { return !m_root.empty(); }
    // "Q:\" or another free letter.
    const std::string& Root() const { return m_root; }

private:
    // The script with every @ replaced by the Unix base name of this volume's files.
    std::string Expand(const std::string& script) const
    {
        std::string expanded;
        for (char c : script)
            expanded += c == '@' ? m_base : std::string(1, c);
        return expanded;
    }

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
        char text[16] = {};
        HANDLE file = CreateFileA(WindowsPath(unixPath).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return text;
        DWORD read = 0;
        ReadFile(file, text, sizeof(text) - 1, &read, nullptr);
        CloseHandle(file);
        return text;
    }

    // Wine starts Unix programs but cannot wait for them: the script leaves
    // doneFile behind when it has finished.
    static void RunUnix(const std::string& script, const std::string& doneFile)
    {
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
        if (CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                           &startup, &process))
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

    static constexpr int POLL_MS = 20;
    static constexpr int MAX_POLLS = 500; // ten seconds

    std::string m_base;
    std::string m_root;
};
