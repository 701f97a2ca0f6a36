#include "doc/RecoveryStore.h"

#include "base/MessageFormat.h"
#include "doc/DocServices.h"
#include "doc/DocConstants.h"
#include "doc/DocManager.h"
#include "doc/DocTemplate.h"
#include "doc/Document.h"
#include "file/Archive.h"
#include "file/File.h"
#include "file/FileConstants.h"
#include "file/FileIdentity.h"
#include "file/PathRules.h"
#include "file/PrivateFolder.h"
#include "file/ProcessMark.h"
#include "res/Resource.h"
#include "base/Exception.h"
#include "base/Handles.h"
#include "base/Wnd.h"

// No shlobj.h: the shell's folder calls are the file layer's (that header
// was half of this file's compile time).

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>

namespace
{
constexpr const char* RECOVERY_FOLDER = "Recovery";
constexpr const char* FILE_EXTENSION = ".qpr";
// ParseHeader compares this whole line, so a header of another form needs another text here.
constexpr const char* HEADER_MAGIC = "Quillpad recovery 1";
constexpr const char* HEADER_END = "\r\n\r\n";
// The header must end within this many bytes, since ReadLeftOver looks for its end in a single
// read of that size.
constexpr UINT HEADER_MAX = 2048;
// Enough for the largest 32-bit value, 4294967295.
constexpr int LENGTH_DIGITS = 10;

// The keys of the header, one line each, in this order.
constexpr const char* KEY_PROCESS = "Process";
constexpr const char* KEY_TIME = "Time";
constexpr const char* KEY_PATH = "Path";
constexpr const char* KEY_TITLE = "Title";
constexpr const char* KEY_FILE = "File";
constexpr const char* KEY_LENGTH = "Length";

// Calls visit with the name of every file (not folder) that matches pattern.
void ForEachFile(const std::string& pattern, const std::function<void(const char*)>& visit)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            visit(found.cFileName);
    while (FindNextFileA(search, &found));
    FindClose(search);
}

// Paths and titles are single lines; a line break would end the value early.
std::string OneLine(std::string text)
{
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

std::string CurrentTimeText()
{
    SYSTEMTIME now;
    GetSystemTime(&now);
    char text[32];
    wsprintfA(text, "%04u-%02u-%02u %02u:%02u:%02u UTC", now.wYear, now.wMonth, now.wDay, now.wHour,
              now.wMinute, now.wSecond);
    return text;
}

// The header ends with the length line, whose digits are filled in once the
// text is written.
std::string HeaderOf(const CDocument& document, const std::string& owner)
{
    const FileStamp& file = document.FileOnDisk();
    char stamp[64];
    // The two halves of the time are written as 16 hex digits, high half first, so they can be
    // read back as one 64-bit number.
    snprintf(stamp, sizeof stamp, "%d %08lx%08lx %llu", file.exists ? 1 : 0,
             file.writeTime.dwHighDateTime, file.writeTime.dwLowDateTime, file.size);
    std::string header = std::string(HEADER_MAGIC) + "\r\n";
    header += std::string(KEY_PROCESS) + " " + owner + "\r\n";
    header += std::string(KEY_TIME) + " " + CurrentTimeText() + "\r\n";
    header += std::string(KEY_PATH) + " " + OneLine(document.m_strPathName) + "\r\n";
    header += std::string(KEY_TITLE) + " " + OneLine(document.m_strTitle) + "\r\n";
    header += std::string(KEY_FILE) + " " + stamp + "\r\n";
    // The zeros hold the place of the length. FillInLength overwrites them without moving what
    // follows, so the digit count must stay fixed.
    header += std::string(KEY_LENGTH) + " " + std::string(LENGTH_DIGITS, '0') + HEADER_END;
    return header;
}

void FillInLength(CFile& file, UINT headerSize)
{
    char digits[LENGTH_DIGITS + 1];
    wsprintfA(digits, "%010lu", file.Length() - headerSize);
    // The 4 is the size of HEADER_END. For a header of 200 bytes the digits start at 186, and a
    // text of 57 bytes is entered as 0000000057.
    constexpr UINT FROM_END_OF_HEADER = LENGTH_DIGITS + 4;
    file.Seek(static_cast<LONG>(headerSize - FROM_END_OF_HEADER), SEEK_FROM_START);
    file.Write(digits, LENGTH_DIGITS);
}

// The value of "<key> <value>" at the start of line number index, or false.
bool HeaderValue(const std::vector<std::string>& lines, size_t index, const char* key,
                 std::string& value)
{
    std::string prefix = std::string(key) + " ";
    // The prefix includes the space, so an empty value, as in the path line of an untitled
    // document, is still found.
    if (index >= lines.size() || lines[index].compare(0, prefix.size(), prefix) != 0)
        return false;
    value = lines[index].substr(prefix.size());
    return true;
}

bool ParseHeader(const std::string& header, LeftOverText& left)
{
    std::vector<std::string> lines;
    for (size_t start = 0; start < header.size();)
    {
        size_t end = header.find("\r\n", start);
        if (end == std::string::npos)
            end = header.size();
        lines.push_back(header.substr(start, end - start));
        start = end + 2;
    }
    std::string owner, time, file, length;
    // The lines must come in exactly the order HeaderOf writes them, seven in number; a missing,
    // extra or moved line rejects the file.
    if (lines.empty() || lines[0] != HEADER_MAGIC || !HeaderValue(lines, 1, KEY_PROCESS, owner) ||
        !HeaderValue(lines, 2, KEY_TIME, time) || !HeaderValue(lines, 3, KEY_PATH, left.path) ||
        !HeaderValue(lines, 4, KEY_TITLE, left.title) || !HeaderValue(lines, 5, KEY_FILE, file) ||
        !HeaderValue(lines, 6, KEY_LENGTH, length) || lines.size() != 7)
        return false;
    int exists = 0, used = 0;
    unsigned long long writeTime = 0, size = 0;
    // Comparing the used length with the whole text rejects anything left after the third number.
    if (sscanf(file.c_str(), "%d %llx %llu%n", &exists, &writeTime, &size, &used) != 3 ||
        used != static_cast<int>(file.size()) || length.size() != LENGTH_DIGITS ||
        length.find_first_not_of("0123456789") != std::string::npos)
        return false;
    left.fileOnDisk.exists = exists != 0;
    left.fileOnDisk.writeTime.dwHighDateTime = static_cast<DWORD>(writeTime >> 32);
    left.fileOnDisk.writeTime.dwLowDateTime = static_cast<DWORD>(writeTime);
    left.fileOnDisk.size = size;
    left.textLength = strtoul(length.c_str(), nullptr, 10);
    return true;
}

// False when the file is not a whole recovery file.
bool ReadLeftOver(const std::string& path, LeftOverText& left)
{
    CFile file;
    if (!file.OpenPath(path.c_str(), FM_READ | FM_SHARE_DENY_WRITE))
        return false;
    try
    {
        char buffer[HEADER_MAX];
        UINT read = file.Read(buffer, HEADER_MAX);
        std::string start(buffer, read);
        size_t end = start.find(HEADER_END);
        if (end == std::string::npos || !ParseHeader(start.substr(0, end + 2), left))
            return false;
        left.file = path;
        left.textOffset = static_cast<DWORD>(end + strlen(HEADER_END));
        GetFileTime(file.m_hFileHandle, nullptr, nullptr, &left.keptAt);
        return file.Length() == left.textOffset + left.textLength;
    }
    catch (CException* e)
    {
        e->Delete();
        return false;
    }
}

// Of two texts of one file, the one written aside later; the file names
// break a tie, so exactly one of them wins.
bool WrittenLater(const LeftOverText& a, const LeftOverText& b)
{
    LONG order = CompareFileTime(&a.keptAt, &b.keptAt);
    return order != 0 ? order > 0 : a.file > b.file;
}

// One document per file: the text of a file written aside last takes its path
// unless the file is open here with changes; every other text of it comes back
// untitled, so that nothing is dropped.
void DecideWhichTakeTheirPaths(std::vector<LeftOverText>& leftOvers,
                               const CDocTemplate& docTemplate)
{
    for (LeftOverText& left : leftOvers)
    {
        if (left.path.empty())
            continue;
        const CDocument* open = docTemplate.DocumentOfFile(left.path.c_str());
        left.comesBackUntitled = open && open->GetModified();
        for (const LeftOverText& other : leftOvers)
            if (&other != &left && !other.path.empty() && WrittenLater(other, left) &&
                SameFile(other.path.c_str(), left.path.c_str()))
                left.comesBackUntitled = true;
    }
}

bool TakesPath(const LeftOverText& left)
{
    return !left.path.empty() && !left.comesBackUntitled;
}

// "name" or "name (as an untitled document)" for each of the first few texts,
// then "and N more", one a line.
std::string NamesInQuestion(const std::vector<LeftOverText>& leftOvers)
{
    std::string names;
    size_t shown = std::min<size_t>(leftOvers.size(), RECOVERY_NAMES_SHOWN);
    for (size_t i = 0; i < shown; ++i)
    {
        const LeftOverText& left = leftOvers[i];
        if (i > 0)
            names += "\n";
        names += left.comesBackUntitled
                     ? FormatMessageId(STR_RECOVER_AS_UNTITLED, {left.title.c_str()})
                     : left.title;
    }
    if (leftOvers.size() > shown)
        names += "\n" + FormatMessageId(STR_RECOVER_MORE,
                                        {std::to_string(leftOvers.size() - shown).c_str()});
    return names;
}

std::string QuestionFor(const std::vector<LeftOverText>& leftOvers)
{
    std::string names = NamesInQuestion(leftOvers);
    if (leftOvers.size() == 1)
        return FormatMessageId(STR_RECOVER_DOCUMENT, {names.c_str()});
    return FormatMessageId(STR_RECOVER_DOCUMENTS,
                           {std::to_string(leftOvers.size()).c_str(), names.c_str()});
}

void TellNotRecovered(UINT messageId, const LeftOverText& left)
{
    std::string text = FormatMessageId(messageId, {left.title.c_str()});
    CDocServices::Current()->ShowMessageBox(text.c_str(), MB_OK, messageId);
}

// An open document the recovered text may go into instead of a new window:
// the untouched untitled one a start made, or its file opened unchanged.
CDocument* ReusableDocument(const LeftOverText& left, CDocTemplate& docTemplate)
{
    if (TakesPath(left))
    {
        CDocument* open = docTemplate.DocumentOfFile(left.path.c_str());
        return open && !open->GetModified() ? open : nullptr;
    }
    for (size_t i = 0; i < docTemplate.DocumentCount(); ++i)
    {
        CDocument* document = docTemplate.DocumentAt(i);
        if (!document->GetModified() && document->m_strPathName.empty())
            return document;
    }
    return nullptr;
}

bool LoadLeftOverText(const LeftOverText& left, CDocument& document)
{
    CFile file;
    if (!file.OpenPath(left.file.c_str(), FM_READ | FM_SHARE_DENY_WRITE))
        return false;
    try
    {
        // The archive reads from the file's current position, so the header is skipped before it
        // is used.
        file.Seek(static_cast<LONG>(left.textOffset), SEEK_FROM_START);
        CArchive archive(&file, AM_LOAD | AM_NO_FLUSH_ON_DESTROY);
        archive.m_pDocument = &document;
        document.LoadContentAside(archive, left.textLength);
        archive.Close();
        return true;
    }
    catch (CException* e)
    {
        e->Delete();
        return false;
    }
}
} // namespace

CRecoveryStore::CRecoveryStore(std::string folder) : m_strFolder(std::move(folder))
{
    m_strOwnPrefix = ProcessMark::Current().FilePrefix();
}

CRecoveryStore::~CRecoveryStore()
{
    // A thread timer belongs to no window, so nothing else would stop it when the store goes.
    StopTimer();
}

std::string CRecoveryStore::FolderFor(const std::string& appName)
{
    std::string base = LocalAppDataFolder();
    if (base.empty())
        return "";
    return base + "\\" + appName + "\\" + RECOVERY_FOLDER;
}

void CRecoveryStore::RemoveFolder(const std::string& appName)
{
    std::string folder = FolderFor(appName);
    // With an empty folder the pattern below would become "\*" and match files in the root of the
    // current drive.
    if (folder.empty())
        return;
    ForEachFile(folder + "\\*",
                [&](const char* name) { DeleteFileA((folder + "\\" + name).c_str()); });
    RemoveDirectoryA(folder.c_str());
    // RemoveDirectoryA fails on a folder that is not empty, so the application's folder stays if
    // it holds anything else.
    RemoveDirectoryA(folder.substr(0, folder.rfind('\\')).c_str());
}

// ---- keeping documents aside ----

void CRecoveryStore::OnIdle(const CDocManager& documents)
{
    if (m_bOfferWhenShown)
        OfferIfShown(documents);
    unsigned changes = CDocument::ChangeCount();
    if (changes == m_nSeenChanges && !m_bPending)
        return;
    DWORD now = GetTickCount();
    if (changes != m_nSeenChanges)
    {
        m_nSeenChanges = changes;
        // The first change of a burst is remembered apart from the latest, so that steady typing
        // cannot put off the writing without limit.
        if (!m_bPending)
            m_dwFirstChange = now;
        m_dwLastChange = now;
        m_bPending = true;
    }
    if (DWORD wait = WaitUntilDue(now))
    {
        WakeAfter(now, wait);
        return;
    }
    m_bPending = false;
    StopTimer();
    WriteChanged(documents);
}

DWORD CRecoveryStore::WaitUntilDue(DWORD now) const
{
    // Unsigned subtraction stays right when the tick count wraps to 0: from 0xFFFFFFF0 to 0x10 is
    // 32 ms.
    DWORD sinceLast = now - m_dwLastChange;
    DWORD sinceFirst = now - m_dwFirstChange;
    if (sinceLast >= RECOVERY_PAUSE || sinceFirst >= RECOVERY_LONGEST_WAIT)
        return 0;
    // The nearer of the two limits counts. With a pause of 2000 and a longest wait of 30000, a
    // first change 29500 ago and a last one 500 ago leave 1500 and 500, so the result is 500. It
    // cannot be 0 here, which would mean due.
    return std::min(RECOVERY_PAUSE - sinceLast, RECOVERY_LONGEST_WAIT - sinceFirst);
}

// The idle pass runs only after input, so a thread timer's message wakes it
// when typing has stopped. It is set again only once it has fired.
void CRecoveryStore::WakeAfter(DWORD now, DWORD wait)
{
    // A timer set at 0 for 2000 is left alone by a change at 1500. When it fires, OnIdle finds
    // time still left and sets another for the rest, so typing does not restart a timer at each
    // key.
    if (m_nTimer && now - m_dwTimerSet < m_dwTimerWait)
        return;
    StopTimer();
    m_nTimer = SetTimer(nullptr, 0, wait, nullptr);
    m_dwTimerSet = now;
    m_dwTimerWait = wait;
}

void CRecoveryStore::StopTimer()
{
    if (m_nTimer)
        KillTimer(nullptr, m_nTimer);
    m_nTimer = 0;
}

void CRecoveryStore::WriteChanged(const CDocManager& documents)
{
    for (CDocTemplate* docTemplate : documents.m_templateList)
        for (size_t i = 0; i < docTemplate->DocumentCount(); ++i)
        {
            CDocument* document = docTemplate->DocumentAt(i);
            // Looked up with find, because the index operator would add an entry for documents
            // that were never kept.
            auto kept = m_entries.find(document);
            unsigned keptStamp = kept == m_entries.end() ? 0 : kept->second.keptStamp;
            if (document->GetModified() && document->m_nChangeStamp != keptStamp)
                WriteAside(document);
        }
}

// Written to a temporary name, flushed and moved into place: a file in place
// is always whole.
bool CRecoveryStore::WriteAside(CDocument* document)
{
    Entry& entry = m_entries[document];
    if (entry.fileName.empty())
        entry.fileName = m_strOwnPrefix + std::to_string(++m_nFileSerial) + FILE_EXTENSION;
    std::string target = FilePath(entry.fileName);
    std::string temporary = target + UNFINISHED_SUFFIX;
    if (!CreatePrivateFolder(m_strFolder))
        return false;
    CFile file;
    if (!file.OpenPath(temporary.c_str(),
                       FM_CREATE | FM_READ_WRITE | FM_SHARE_EXCLUSIVE | FM_NO_INHERIT))
        return false;
    std::string owner = m_strOwnPrefix.substr(0, m_strOwnPrefix.size() - 1);
    unsigned stamp = document->m_nChangeStamp;
    try
    {
        std::string header = HeaderOf(*document, owner);
        CArchive archive(&file, AM_STORE | AM_NO_FLUSH_ON_DESTROY);
        archive.m_pDocument = document;
        archive.Write(header.data(), static_cast<UINT>(header.size()));
        document->StoreContentAside(archive);
        archive.Close();
        FillInLength(file, static_cast<UINT>(header.size()));
        file.Flush();
        file.Close();
    }
    catch (CException* e)
    {
        e->Delete();
        file.Discard();
        DeleteFileA(temporary.c_str());
        return false;
    }
    if (!MoveFileExA(temporary.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    {
        DeleteFileA(temporary.c_str());
        return false;
    }
    entry.keptStamp = stamp;
    return true;
}

void CRecoveryStore::Forget(const CDocument* document)
{
    // Entries are keyed by address, so a document has to be forgotten before it is deleted.
    // Otherwise a new one at the same address would take over its file name and stamp.
    auto kept = m_entries.find(document);
    if (kept == m_entries.end())
        return;
    DeleteFileA(FilePath(kept->second.fileName).c_str());
    m_entries.erase(kept);
}

void CRecoveryStore::RemoveOwnFiles()
{
    // Searching by prefix also finds temporary files, which m_entries does not name.
    ForEachFile(FilePath(m_strOwnPrefix + "*"),
                [&](const char* name) { DeleteFileA(FilePath(name).c_str()); });
    m_entries.clear();
}

// ---- what ended processes left ----

std::vector<LeftOverText> CRecoveryStore::CollectLeftOvers()
{
    std::vector<LeftOverText> leftOvers;
    ForEachFile(FilePath("*"),
                [&](const char* name)
                {
                    ProcessMark owner;
                    bool temporary = false;
                    if (!ProcessMark::FromFileName(name, FILE_EXTENSION, UNFINISHED_SUFFIX, owner,
                                                   temporary) ||
                        owner.Runs())
                        return;
                    std::string path = FilePath(name);
                    LeftOverText left;
                    left.ownerStart = owner.startTime;
                    if (!temporary && ReadLeftOver(path, left))
                        leftOvers.push_back(left);
                    else
                        DeleteFileA(path.c_str());
                });
    // The instance started first first, and each one's in the order its
    // documents were first kept, so the windows come back alike.
    std::sort(leftOvers.begin(), leftOvers.end(),
              [](const LeftOverText& a, const LeftOverText& b)
              {
                  if (a.ownerStart != b.ownerStart)
                      return a.ownerStart < b.ownerStart;
                  return a.file.size() != b.file.size() ? a.file.size() < b.file.size()
                                                        : a.file < b.file;
              });
    return leftOvers;
}

void CRecoveryStore::OfferLeftOvers(CDocTemplate& docTemplate)
{
    std::vector<LeftOverText> leftOvers = CollectLeftOvers();
    if (leftOvers.empty())
        return;
    DecideWhichTakeTheirPaths(leftOvers, docTemplate);
    std::string question = QuestionFor(leftOvers);
    int answer = CDocServices::Current()->ShowMessageBox(question.c_str(), MB_YESNOCANCEL,
                                                         STR_RECOVER_DOCUMENTS);
    if (answer == IDCANCEL)
        return;
    for (const LeftOverText& left : leftOvers)
        if (answer == IDNO || Recover(left, docTemplate))
            DeleteFileA(left.file.c_str());
}

void CRecoveryStore::OfferIfShown(const CDocManager& documents)
{
    CWnd* main = CAppServices::Current()->MainWindow();
    if (!main || !IsWindowVisible(main->m_hWnd) || documents.m_templateList.empty())
        return;
    m_bOfferWhenShown = false;
    OfferLeftOvers(*documents.m_templateList.front());
}

// The text goes into a document marked modified, and is kept aside again under
// this process before the old file goes. False: it stays for the next start.
bool CRecoveryStore::Recover(const LeftOverText& left, CDocTemplate& docTemplate)
{
    if (left.textLength > TEXT_LIMIT)
    {
        TellNotRecovered(STR_RECOVER_TOO_LARGE, left);
        return false;
    }
    CDocument* document = ReusableDocument(left, docTemplate);
    bool created = document == nullptr;
    if (created)
        document = docTemplate.OpenDocument(nullptr, true);
    if (!document)
        return false;
    if (!LoadLeftOverText(left, *document))
    {
        if (created)
            document->CloseDocument();
        TellNotRecovered(STR_RECOVER_NOT_LOADED, left);
        return false;
    }
    if (TakesPath(left))
    {
        document->AssignPath(left.path.c_str(), false);
        document->RememberFileOnDisk(left.fileOnDisk);
    }
    document->SetModified(true);
    WriteAside(document);
    return true;
}
