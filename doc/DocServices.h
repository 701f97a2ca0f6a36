#pragma once

#include <windows.h>

#include "ui/FrameServices.h"

class CDocManager;
class CDocTemplate;
class CDocument;
class CRecoveryStore;

// What documents ask of the application: the document manager it owns, the
// recent file list, the file-name dialog, opening a path and the recovery store.
class CDocServices : public CFrameServices
{
public:
    // The application installs itself as CAppServices; it is all of them.
    static CDocServices* Current() { return dynamic_cast<CDocServices*>(CAppServices::Current()); }

    virtual CDocManager* DocumentManager() = 0;
    // Null for starts that keep nothing aside (print, print-to, unregister).
    virtual CRecoveryStore* RecoveryStore() = 0;
    virtual CDocument* OpenDocumentByPath(const char* path) = 0;
    virtual void NoteRecentFile(const char* path) = 0;
    virtual bool PromptForFileName(char* name, UINT titleId, DWORD flags, bool open,
                                   CDocTemplate* docTemplate) = 0;
};
