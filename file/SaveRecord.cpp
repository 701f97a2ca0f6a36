/*
 * Keeps a small text record of a save in progress and, at a later start, finishes or clears what
 * an ended process left. While saving, each change to the noted temporaries or rewrite writes the
 * whole record anew through Write, and Finish deletes it. At start, CompleteInterrupted goes
 * through the folder, skips records of running processes and hands the others to Handle, which
 * parses them, repeats the rewrite and then removes the leftovers. The folder must be set before
 * either side does anything.
 */
#include "file/SaveRecord.h"

#include "base/Handles.h"
#include "file/File.h"
#include "file/FileConstants.h"
#include "file/PrivateFolder.h"
#include "file/ProcessMark.h"

#include <cstdio>
#include <cstring>

namespace
{
constexpr const char* RECORD_EXTENSION = ".qps";
constexpr const char* MAGIC = "Quillpad save 1";
constexpr const char* KEY_TEMPORARY = "Temporary ";
constexpr const char* KEY_REWRITE = "Rewrite ";
constexpr const char* KEY_FROM = "From ";
constexpr const char* KEY_LENGTH = "Length ";
constexpr const char* END_LINE = "End";
constexpr const char* LINE_END = "\r\n";
constexpr DWORD RECORD_MAX = 16 * 1024;
constexpr DWORD REPLACE_FLAGS = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;

std::string& FolderSetting()
{
    static std::string s_folder;
    return s_folder;
}

bool ReadWhole(const std::string& path, std::string& bytes, DWORD most)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    OwnedKernelHandle owned(file);
    DWORD size = GetFileSize(file, nullptr);
    // The limit is checked before memory is taken, so an oversized file is refused without being
    // read.
    if (size == INVALID_FILE_SIZE || size > most)
        return false;
    bytes.assign(size, '\0');
    DWORD read = 0;
    return size == 0 || (ReadFile(file, bytes.data(), size, &read, nullptr) && read == size);
}

// Only names of the form the platform gives our temporary files are ever removed.
bool IsTemporaryName(const std::string& path)
{
    // Without a separator find_last_of gives npos, and npos + 1 is 0, so the whole path is taken
    // as the name.
    std::string name = path.substr(path.find_last_of("\\/") + 1);
    // The prefix and the extension make 7 characters, so at least one more must stand between
    // them.
    return name.size() > 7 &&
           CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, name.c_str(), 3, "QPD", 3) ==
               CSTR_EQUAL &&
           lstrcmpiA(name.c_str() + name.size() - 4, ".TMP") == 0;
}

struct Recorded
{
    std::vector<std::string> temporaries;
    std::string target;
    std::string copy;
    DWORD length = 0;
};

// A record is used only when it is whole: its first line and its last.
bool Parse(const std::string& text, Recorded& record)
{
    std::string whole = std::string(MAGIC) + LINE_END;
    std::string end = std::string(END_LINE) + LINE_END;
    if (text.rfind(whole, 0) != 0 || text.size() < whole.size() + end.size() ||
        text.compare(text.size() - end.size(), end.size(), end) != 0)
        return false;
    size_t start = whole.size();
    while (start < text.size() - end.size())
    {
        // A line end is found each time, because the text was checked to finish with one.
        size_t stop = text.find(LINE_END, start);
        std::string line = text.substr(start, stop - start);
        start = stop + strlen(LINE_END);
        auto value = [&](const char* key)
        {
            return line.substr(strlen(key));
        };
        // Temporaries add up over several lines, while a repeated key of the other kinds replaces
        // the earlier value. Lines with an unknown key are skipped.
        if (line.rfind(KEY_TEMPORARY, 0) == 0)
            record.temporaries.push_back(value(KEY_TEMPORARY));
        else if (line.rfind(KEY_REWRITE, 0) == 0)
            record.target = value(KEY_REWRITE);
        else if (line.rfind(KEY_FROM, 0) == 0)
            record.copy = value(KEY_FROM);
        else if (line.rfind(KEY_LENGTH, 0) == 0)
            record.length = strtoul(value(KEY_LENGTH).c_str(), nullptr, 10);
    }
    return true;
}

// Writes the copy's bytes over the target, as the interrupted save was doing.
bool Rewrite(const Recorded& record)
{
    std::string text;
    // The copy must have exactly the recorded length; a longer one is refused by ReadWhole, a
    // shorter one by the comparison.
    if (!ReadWhole(record.copy, text, record.length) || text.size() != record.length)
        return false;
    // OPEN_EXISTING means a target that has since been removed is not made again, and no sharing
    // keeps others out during the write.
    HANDLE file = CreateFileA(record.target.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    OwnedKernelHandle owned(file);
    DWORD written = 0;
    // SetEndOfFile cuts off what remains of a longer old text. The flush comes before success is
    // reported, because the caller may then delete the copy.
    return (text.empty() || (WriteFile(file, text.data(), record.length, &written, nullptr) &&
                             written == record.length)) &&
           SetEndOfFile(file) && FlushFileBuffers(file);
}

// Finishes or clears one record of an ended process; the file it rewrote, if any.
std::string Handle(const std::string& path)
{
    std::string text;
    Recorded record;
    if (!ReadWhole(path, text, RECORD_MAX) || !Parse(text, record))
    {
        DeleteFileA(path.c_str());
        return {};
    }
    // A copy already removed means the rewrite was complete.
    bool rewrite = !record.target.empty() &&
                   GetFileAttributesA(record.copy.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (rewrite && !Rewrite(record))
        return {}; // kept with its copy for a later start
    // The record goes last: if this is interrupted, the next start finds it again and removes the
    // remaining files.
    for (const std::string& temporary : record.temporaries)
        if (IsTemporaryName(temporary))
            DeleteFileA(temporary.c_str());
    DeleteFileA(path.c_str());
    return rewrite ? record.target : std::string();
}
} // namespace

SaveRecord::SaveRecord() = default;
SaveRecord::~SaveRecord() = default;

void SaveRecord::UseFolder(const std::string& folder)
{
    FolderSetting() = folder;
}

const std::string& SaveRecord::Folder()
{
    return FolderSetting();
}

void SaveRecord::NoteTemporary(const std::string& path)
{
    m_temporaries.push_back(path);
    Write();
}

void SaveRecord::ForgetTemporary(const std::string& path)
{
    for (auto it = m_temporaries.begin(); it != m_temporaries.end(); ++it)
        if (*it == path)
        {
            m_temporaries.erase(it);
            break;
        }
    Write();
}

bool SaveRecord::NoteRewrite(const std::string& target, const std::string& copy, DWORD length)
{
    m_target = target;
    m_copy = copy;
    m_length = length;
    // With no folder set, recording is switched off and the save may go on; with one set, a failed
    // write stops it.
    return Write() || Folder().empty();
}

void SaveRecord::Finish()
{
    // An empty name means nothing was written, or that Keep has let go of the record.
    if (!m_name.empty())
        DeleteFileA(m_name.c_str());
    m_name.clear();
    m_temporaries.clear();
    m_target.clear();
    m_copy.clear();
}

void SaveRecord::Keep()
{
    // Forgetting the name is enough: Finish then has no file to delete, and a later Write would
    // start a record under a new name.
    m_name.clear();
}

bool SaveRecord::Write()
{
    const std::string& folder = Folder();
    if (folder.empty())
        return false;
    // The name is chosen once, so later writes replace the same record. The serial keeps apart
    // several records of one process.
    if (m_name.empty())
    {
        static unsigned s_serial = 0;
        CreatePrivateFolder(folder); // copies of the user's text are kept here
        m_name = folder + "\\" + ProcessMark::Current().FilePrefix() + std::to_string(++s_serial) +
                 RECORD_EXTENSION;
    }
    std::string text = std::string(MAGIC) + LINE_END;
    for (const std::string& temporary : m_temporaries)
        text += KEY_TEMPORARY + temporary + LINE_END;
    if (!m_target.empty())
        text += KEY_REWRITE + m_target + LINE_END + KEY_FROM + m_copy + LINE_END + KEY_LENGTH +
                std::to_string(m_length) + LINE_END;
    text += std::string(END_LINE) + LINE_END;
    std::string unfinished = m_name + UNFINISHED_SUFFIX;
    // The rename replaces the old record in one step, so a failure before it leaves the previous
    // record whole.
    if (WriteWholeFile(unfinished, text) == 0 &&
        MoveFileExA(unfinished.c_str(), m_name.c_str(), REPLACE_FLAGS))
        return true;
    DeleteFileA(unfinished.c_str());
    return false;
}

std::vector<std::string> SaveRecord::CompleteInterrupted()
{
    std::vector<std::string> completed;
    const std::string& folder = Folder();
    if (folder.empty())
        return completed;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return completed;
    do
    {
        ProcessMark owner;
        bool unfinished = false;
        // Runs comes last because owner is filled in only when the name was understood. This
        // process's own records are skipped too, since it is running.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
            !ProcessMark::FromFileName(found.cFileName, RECORD_EXTENSION, UNFINISHED_SUFFIX, owner,
                                       unfinished) ||
            owner.Runs())
            continue;
        std::string path = folder + "\\" + found.cFileName;
        if (unfinished)
        {
            DeleteFileA(path.c_str()); // the whole record before it is still in place
            continue;
        }
        std::string rewritten = Handle(path);
        if (!rewritten.empty())
            completed.push_back(rewritten);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return completed;
}
