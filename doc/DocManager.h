#pragma once

#include <windows.h>

#include <vector>

#include "ui/Object.h"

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
    virtual void RegisterFileTypes(bool full);
    virtual void UnregisterFileTypes();
    virtual CDocument* OpenDocumentByPath(const char* path);
    virtual bool PromptSaveAll();
    virtual void CloseAll(bool systemShutdown);
    virtual bool PromptForFileName(char* name, UINT titleId, DWORD extraFlags, bool open,
                                   CDocTemplate* docTemplate);
    virtual bool ExecuteShellCommand(const char* command);
    virtual void OnCmdFileNew();
    virtual void OnCmdFileOpen();

    void IdleDocuments();
    void NotifyUnregister();
};
