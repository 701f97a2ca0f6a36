#pragma once

#include <windows.h>

#include <string>
#include <vector>

// What a save in progress has put on the disk, kept in a small file of its
// own (written whole: a temporary name, then one rename), so that a start
// after a crash or a kill can finish or clear it: the temporary files the save
// made, and once a complete copy of the new text is on disk, which file is
// being rewritten in place from which copy. Records are named after their
// process; only those of ended processes are handled.
class SaveRecord
{
public:
    SaveRecord();
    ~SaveRecord(); // a record not finished stays for the next start
    SaveRecord(const SaveRecord&) = delete;
    SaveRecord& operator=(const SaveRecord&) = delete;

    // The folder of the records, set once at start; none are kept while it is empty.
    static void UseFolder(const std::string& folder);
    static const std::string& Folder();

    // Right after the platform made it, before a byte is written into it.
    void NoteTemporary(const std::string& path);
    void ForgetTemporary(const std::string& path);
    // False when it cannot be recorded: then the target must not be touched.
    bool NoteRewrite(const std::string& target, const std::string& copy, DWORD length);
    // The save is over, whichever way: the record goes.
    void Finish();
    // The rewrite could neither end nor be undone: the record stays for the next start.
    void Keep();

    // Run first at start: completes every rewrite an ended process left from
    // its copy, then removes the temporary files it recorded and the record.
    // Returns the files whose rewrite was completed.
    static std::vector<std::string> CompleteInterrupted();

private:
    bool Write();

    std::string m_name; // the record's file; empty until there is something to record
    std::vector<std::string> m_temporaries;
    std::string m_target;
    std::string m_copy;
    DWORD m_length = 0;
};
