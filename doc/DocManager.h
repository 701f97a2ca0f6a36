#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "base/Object.h"
#include "file/PathRules.h"

class CDocTemplate;
class CDocument;

// The application's one entry to documents: New, Open, open by path, Save
// All, Close All and the file dialogs.
class CDocManager : public CObject
{
    DECLARE_CLASS_INFO()

public:
    ~CDocManager() override;

    std::vector<CDocTemplate*> m_templateList;

    virtual void AddTemplate(CDocTemplate* docTemplate);
    virtual CDocument* OpenDocumentByPath(const char* path);
    // The open document whose file is fullPath, or none.
    CDocument* FindOpenDocument(const char* fullPath) const;
    // False, after saying why, when path cannot name a file to open or write.
    static bool AcceptFileName(const std::string& path);
    // The message that says why path cannot be a file's name.
    static void ReportPathProblem(const std::string& path, PathProblem problem);
    virtual bool PromptSaveAll();
    virtual void CloseAll();
    virtual bool PromptForFileName(char* name, UINT titleId, DWORD extraFlags, bool open,
                                   CDocTemplate* docTemplate);
    virtual void OnCmdFileNew();
    virtual void OnCmdFileOpen();

    void IdleDocuments();
    void NotifyUnregister();
};
