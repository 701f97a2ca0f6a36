#pragma once
// A folder of text files for one case, removed again afterwards, and the
// recent-file items of the File menu as the user sees them.

#include "E2eFixture.h"

#include <string>
#include <vector>

namespace e2e
{

class ScratchFolder
{
public:
    ScratchFolder()
    {
        char temp[MAX_PATH] = "";
        GetTempPathA(MAX_PATH, temp);
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info->name();
        for (char& c : name)
            if (c == '/')
                c = '_';
        m_path = std::string(temp) + "qp-" + name + "-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(m_path.c_str(), nullptr);
        char full[MAX_PATH] = "";
        GetLongPathNameA(m_path.c_str(), full, MAX_PATH);
        if (full[0])
            m_path = full;
    }
    ~ScratchFolder()
    {
        for (const std::string& file : m_files)
            DeleteFileA(file.c_str());
        RemoveDirectoryA(m_path.c_str());
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "\\" + name; }

    // Creates name with a line of text; returns its full path.
    std::string create(const std::string& name, const std::string& text = "some text\r\n")
    {
        const std::string full = file(name);
        HANDLE handle = CreateFileA(full.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            throw DriverError("cannot create " + full);
        DWORD written = 0;
        WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        CloseHandle(handle);
        m_files.push_back(full);
        return full;
    }

private:
    std::string m_path;
    std::vector<std::string> m_files;
};

constexpr const char* kRecentSection = "Software\\Local Applications\\Quillpad\\Recent File List";

// The File menu's recent-file items, with " grayed" when they cannot be chosen.
inline std::vector<std::string> recentFileItems(QuillpadDriver& app)
{
    std::vector<std::string> texts;
    const MenuBar bar = app.menuBar();
    const MenuItem* file = findMenuItem(bar, "File");
    if (!file)
        return texts;
    for (const MenuItem& item : file->items)
        if (item.id >= CMD_FILE_MRU_FIRST && item.id <= CMD_FILE_MRU_LAST)
            texts.push_back(item.text + (item.enabled() ? "" : " grayed"));
    return texts;
}

// Entries as a previous run would have left them, File1 first.
inline void storeRecentFiles(const std::vector<std::string>& paths)
{
    for (size_t i = 0; i < paths.size(); ++i)
        if (!paths[i].empty())
            writeRegistryString(kRecentSection, "File" + std::to_string(i + 1), paths[i]);
}

// "File1=..." per value of the section, in the order the registry lists them.
inline std::vector<std::string> storedRecentFiles()
{
    std::vector<std::string> values;
    for (const RegistryValue& value : registryValues(kRecentSection))
        values.push_back(value.name + "=" + value.text);
    return values;
}

} // namespace e2e
