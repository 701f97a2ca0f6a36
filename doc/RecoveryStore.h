#pragma once

#include <windows.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "file/File.h"

class CDocManager;
class CDocTemplate;
class CDocument;

// A file that an ended process left in the recovery folder.
struct LeftOverText
{
    std::string file; // full path of the recovery file
    std::string path; // the document's file; empty for an untitled document
    std::string title;
    FileStamp fileOnDisk; // the file as the document had last read or written it
    DWORD textOffset = 0;
    DWORD textLength = 0;
    ULONGLONG ownerStart = 0; // when the process that kept it started
    FILETIME keptAt = {};     // when the text was last written aside
    // Another text of its file was written aside later, or the file is open
    // here with changes: the text comes back as an untitled document.
    bool comesBackUntitled = false;
};

// Keeps the text of modified documents in a folder of the user's local
// application data, one file per document, so that a crash, a kill or a power
// cut loses no typing; at the next start it offers what an ended process left.
// Files are named after the process that wrote them (id and start time), so
// instances never touch each other's files.
class CRecoveryStore
{
public:
    explicit CRecoveryStore(std::string folder);
    ~CRecoveryStore();
    CRecoveryStore(const CRecoveryStore&) = delete;
    CRecoveryStore& operator=(const CRecoveryStore&) = delete;

    // <local application data>\<application>\Recovery; empty when unknown.
    static std::string FolderFor(const std::string& appName);
    // The folder with everything in it, and the application's folder once empty.
    static void RemoveFolder(const std::string& appName);

    // Cheap unless a change is due: then every modified document that changed
    // since it was last kept is written aside.
    void OnIdle(const CDocManager& documents);
    bool WriteAside(CDocument* document);
    // Saved or closed: the document's file goes.
    void Forget(const CDocument* document);
    // A normal end: nothing of this process stays.
    void RemoveOwnFiles();

    // Files of ended processes; damaged ones and half-written ones are removed.
    std::vector<LeftOverText> CollectLeftOvers();
    // Asks once whether to recover what ended processes left: Yes brings them
    // back, No discards them, Cancel keeps them for the next start. A text that
    // could not be brought back is kept too.
    void OfferLeftOvers(CDocTemplate& docTemplate);
    // A start for the shell offers them once its main window shows.
    void OfferOnceShown() { m_bOfferWhenShown = true; }

private:
    struct Entry
    {
        std::string fileName;
        unsigned keptStamp = 0; // the document's change stamp when last written
    };

    DWORD WaitUntilDue(DWORD now) const;
    void WakeAfter(DWORD now, DWORD wait);
    void StopTimer();
    void WriteChanged(const CDocManager& documents);
    void OfferIfShown(const CDocManager& documents);
    bool Recover(const LeftOverText& left, CDocTemplate& docTemplate);
    std::string FilePath(const std::string& name) const { return m_strFolder + "\\" + name; }

    std::string m_strFolder;
    std::string m_strOwnPrefix; // "<process id>-<start time>-"
    std::unordered_map<const CDocument*, Entry> m_entries;
    unsigned m_nFileSerial = 0;
    unsigned m_nSeenChanges = 0;
    bool m_bOfferWhenShown = false;
    bool m_bPending = false; // a change not yet written aside
    DWORD m_dwFirstChange = 0;
    DWORD m_dwLastChange = 0;
    UINT_PTR m_nTimer = 0; // wakes the idle pass when a write falls due
    DWORD m_dwTimerSet = 0;
    DWORD m_dwTimerWait = 0;
};
