#pragma once
// A small tmpfs volume under a Wine drive letter, for the cases that need a
// full or nearly full disk. The Unix side mounts it, so it needs root there;
// without that Available() is false and the case skips.

#include "tests/support/UnixShell.h"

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
        m_base = UnixShell::ScratchBase("volume");
        // ln -n: an existing letter is a link to a folder, which ln would otherwise enter.
        UnixShell::Run(
            Expand("mkdir -p @.d && mount -t tmpfs -o size=" + std::to_string(kilobytes) +
                   "k tmpfs @.d || { echo - > @.letter; exit 0; }\n"
                   "for l in q r s t u v w x y; do\n"
                   "  ln -sn @.d \"$WINEPREFIX/dosdevices/$l:\" 2>/dev/null &&\n"
                   "    { echo $l > @.part; mv @.part @.letter; exit 0; }\n"
                   "done\n"
                   "umount @.d; echo - > @.letter\n"),
            m_base + ".letter");
        char letter = UnixShell::ReadSmallFile(m_base + ".letter")[0];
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
        UnixShell::Run(
            Expand(unlink + "umount -l @.d 2>/dev/null; rmdir @.d; rm -f @.letter; touch @.gone\n"),
            m_base + ".gone");
        DeleteFileA(UnixShell::WindowsPath(m_base + ".gone").c_str());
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

    std::string m_base;
    std::string m_root;
};
