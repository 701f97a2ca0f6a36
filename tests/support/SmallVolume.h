#pragma once
// A small tmpfs volume under a Wine drive letter, for the cases that need a
// full or nearly full disk. The Unix side mounts it, so it needs root there;
// without that Available() is false and the case skips.

#include "tests/support/MappedDrive.h"
#include "tests/support/UnixShell.h"

#include <windows.h>

#include <cstdlib>
#include <memory>
#include <string>

class SmallVolume
{
public:
    explicit SmallVolume(unsigned kilobytes)
    {
        if (!std::getenv("WINEPREFIX"))
            return;
        m_base = UnixShell::ScratchBase("volume");
        UnixShell::Run(UnixShell::WithBase(
                           "mkdir -p @.d && mount -t tmpfs -o size=" + std::to_string(kilobytes) +
                               "k tmpfs @.d && touch @.mounted; touch @.tried\n",
                           m_base),
                       m_base + ".tried");
        DeleteFileA(UnixShell::WindowsPath(m_base + ".tried").c_str());
        if (DeleteFileA(UnixShell::WindowsPath(m_base + ".mounted").c_str()))
            m_drive = std::make_unique<MappedDrive>(m_base + ".d", m_base);
    }
    ~SmallVolume()
    {
        if (m_base.empty())
            return;
        m_drive.reset();
        UnixShell::Run(
            UnixShell::WithBase("umount -l @.d 2>/dev/null; rmdir @.d; touch @.gone\n", m_base),
            m_base + ".gone");
        DeleteFileA(UnixShell::WindowsPath(m_base + ".gone").c_str());
    }
    SmallVolume(const SmallVolume&) = delete;
    SmallVolume& operator=(const SmallVolume&) = delete;

    bool Available() const { return m_drive && m_drive->Available(); }
    // "Q:\" or another free letter.
    const std::string& Root() const { return m_drive->Root(); }

private:
    std::string m_base;
    std::unique_ptr<MappedDrive> m_drive;
};
