#pragma once
// A free Wine drive letter (Q: to Y:) for a Unix folder, given back at the
// end: the prefix's dosdevices link that a user would make.

#include "tests/support/UnixShell.h"

#include <windows.h>

#include <string>

class MappedDrive
{
public:
    // base: a Unix path for this drive's scratch files.
    MappedDrive(const std::string& unixFolder, const std::string& base) : m_base(base)
    {
        // ln -n: an existing letter is a link to a folder, which ln would otherwise enter.
        UnixShell::Run(UnixShell::WithBase("for l in q r s t u v w x y; do\n"
                                           "  ln -sn '" +
                                               unixFolder +
                                               "' \"$WINEPREFIX/dosdevices/$l:\" 2>/dev/null &&\n"
                                               "    { echo $l > @.part; mv @.part @.letter; "
                                               "exit 0; }\n"
                                               "done\n"
                                               "echo - > @.letter\n",
                                           m_base),
                       m_base + ".letter");
        char letter = UnixShell::ReadSmallFile(m_base + ".letter")[0];
        DeleteFileA(UnixShell::WindowsPath(m_base + ".letter").c_str());
        if (letter >= 'q' && letter <= 'y')
            m_root = std::string(1, static_cast<char>(letter - 'a' + 'A')) + ":\\";
    }
    ~MappedDrive()
    {
        if (!Available())
            return;
        const char letter = static_cast<char>(m_root[0] - 'A' + 'a');
        UnixShell::Run(UnixShell::WithBase("rm -f \"$WINEPREFIX/dosdevices/" +
                                               std::string(1, letter) + ":\"; touch @.unmapped\n",
                                           m_base),
                       m_base + ".unmapped");
        DeleteFileA(UnixShell::WindowsPath(m_base + ".unmapped").c_str());
    }
    MappedDrive(const MappedDrive&) = delete;
    MappedDrive& operator=(const MappedDrive&) = delete;

    bool Available() const { return !m_root.empty(); }
    // "Q:\" or another free letter.
    const std::string& Root() const { return m_root; }

private:
    std::string m_base;
    std::string m_root;
};
