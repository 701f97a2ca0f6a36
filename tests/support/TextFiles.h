#pragma once
// Real files for the file-layer cases: a scratch folder per case, raw byte
// reads and writes, and the texts every load and save must keep byte for byte.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

inline bool WriteFileBytes(const std::string& path, const std::string& bytes)
{
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    BOOL ok = bytes.empty() ||
              WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(handle);
    return ok && written == bytes.size();
}

// The file's bytes, or "<missing>" when it cannot be read.
inline std::string ReadFileBytes(const std::string& path)
{
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return "<missing>";
    std::string bytes(GetFileSize(handle, nullptr), '\0');
    DWORD read = 0;
    if (!bytes.empty())
        ReadFile(handle, &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(handle);
    bytes.resize(read);
    return bytes;
}

inline bool FileExists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Names in folder that match pattern (such as "QPD*.TMP").
inline std::vector<std::string> FilesMatching(const std::string& folder, const char* pattern)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA((folder + "\\" + pattern).c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do
        if (strcmp(entry.cFileName, ".") != 0 && strcmp(entry.cFileName, "..") != 0)
            names.push_back(entry.cFileName);
    while (FindNextFileA(find, &entry));
    FindClose(find);
    return names;
}

// Lines of printable text with CR LF, cut to exactly size bytes.
inline std::string PatternText(size_t size)
{
    static const std::string line =
        "The quick brown fox jumps over the lazy dog; 0123456789 pack my box.\r\n";
    std::string text;
    text.reserve(size + line.size());
    while (text.size() < size)
        text += line;
    text.resize(size);
    return text;
}

inline std::string EveryByteValue()
{
    std::string bytes;
    for (int value = 1; value <= 0xFF; ++value)
        bytes += static_cast<char>(value);
    return bytes;
}

struct TextSample
{
    const char* name;
    std::string bytes;
};

// Every text a load and a save must keep exactly as it is on disk.
inline std::vector<TextSample> TextSamples()
{
    return {
        {"Empty", ""},
        {"BareLineFeeds", "first\nsecond\n\nfourth\n"},
        {"CarriageReturnsOnly", "first\rsecond\r\rfourth\r"},
        {"CrLfLines", "first\r\nsecond\r\n\r\nfourth\r\n"},
        {"EveryByteValue", EveryByteValue()},
        {"NoFinalNewline", "first\r\nlast"},
        {"Exactly4096Bytes", PatternText(4096)},
        {"Exactly4097Bytes", PatternText(4097)},
        {"LargestFile", PatternText(0xFFFFF)},
    };
}

// A folder of its own for the running case, removed with what is left in it.
class ScratchDirectory
{
public:
    ScratchDirectory()
    {
        char temp[MAX_PATH] = "";
        GetTempPathA(MAX_PATH, temp);
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/')
                c = '-';
        char full[MAX_PATH] = "";
        std::string path =
            std::string(temp) + "qpf-" + name + "-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(path.c_str(), nullptr);
        GetLongPathNameA(path.c_str(), full, MAX_PATH);
        m_path = full[0] ? full : path;
    }
    ~ScratchDirectory()
    {
        for (const std::string& name : FilesMatching(m_path, "*"))
        {
            std::string file = Path(name);
            SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (!DeleteFileA(file.c_str()))
                RemoveDirectoryA(file.c_str());
        }
        RemoveDirectoryA(m_path.c_str());
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::string& Folder() const { return m_path; }
    std::string Path(const std::string& name) const { return m_path + "\\" + name; }
    std::string Create(const std::string& name, const std::string& bytes)
    {
        std::string path = Path(name);
        EXPECT_TRUE(WriteFileBytes(path, bytes)) << path;
        return path;
    }

private:
    std::string m_path;
};
