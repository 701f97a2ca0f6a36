#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "file/File.h"
#include "base/CmdTarget.h"
#include "ui/FrameDocument.h"

class CArchive;
class CDocTemplate;
class CView;
class CFrameWnd;
class CFile;
class CException;
class CFileException;

// A document: path, title, modified flag and the views that show it.
class CDocument : public CCmdTarget, public CFrameDocument
{
    DECLARE_CLASS_INFO()
    DECLARE_DISPATCH_TABLE()

public:
    CDocument() = default;
    ~CDocument() override;

    std::string m_strTitle;
    std::string m_strPathName;
    CDocTemplate* m_pDocTemplate = nullptr;
    std::vector<CView*> m_listViews;
    bool m_bModified = false;
    bool m_bAutoDelete = true;
    unsigned m_nChangeStamp = 0; // ChangeCount() at this document's last change

    const std::string& GetTitle() const override { return m_strTitle; }
    virtual void ChangeTitle(const char* title);
    virtual void AssignPath(const char* path, bool addToRecent = true);
    virtual bool GetModified() const { return m_bModified; }
    virtual void SetModified(bool modified);
    // Every change of any document counts here, so that the idle pass sees one
    // with a comparison and typing costs nothing more.
    static unsigned ChangeCount() { return s_nChangeCount; }
    CView* FirstView() const { return m_listViews.empty() ? nullptr : m_listViews.front(); }
    virtual void ViewsChanged();
    virtual void ClearContents() {}
    virtual bool OnNewDocument();
    virtual bool OnOpenDocument(const char* path);
    virtual bool OnStoreDocument(const char* path);
    void CloseDocument() override;
    virtual void ReportFileFailure(const char* path, CException* e, UINT defaultId);
    virtual CFile* OpenFileObject(const char* path, UINT flags, CFileException* error);
    virtual void ReleaseFileObject(CFile* file, bool abort);
    bool MayCloseFrame(CFrameWnd* frame) override;
    bool AutoDeletes() const override { return m_bAutoDelete; }
    virtual bool PromptToSave();
    void BeforeFrameClose(CFrameWnd*) override {}
    virtual bool SaveWithName(const char* path);
    virtual bool SaveCurrent();
    void NumberFrames() override;
    void OpenNewFrame(CFrameWnd* copyFrom) override;
    HMENU DefaultMenu() override { return nullptr; }
    HACCEL DefaultAccelerators() override { return nullptr; }
    virtual void OnIdle() {}
    // The content as a save would write it, and back, at the archive's position
    // (the recovery store's files have a header before it).
    virtual void StoreContentAside(CArchive& archive);
    virtual void LoadContentAside(CArchive& archive, UINT length);

    void AttachView(CView* view);
    void DetachView(CView* view);
    // Whether a view of this document lies in a frame other than frame.
    bool ShownInOtherFrame(CFrameWnd* frame) const override;

    // Whether another program changed or removed the file since this document
    // opened or last saved it (last write time and size).
    bool FileChangedOnDisk() const;
    // Asks before a save would overwrite such a change; false: leave the file alone.
    bool MayOverwriteFileOnDisk();
    // The file as this document last read or wrote it; a recovered document
    // takes it from the copy that was kept aside.
    const FileStamp& FileOnDisk() const { return m_fileOnDisk; }
    void RememberFileOnDisk(const FileStamp& stamp) { m_fileOnDisk = stamp; }

    bool RouteCommand(UINT id, int code, void* extra, HandlerProbe* probe) override;

protected:
    void OnCmdClose();
    void OnCmdSave();
    void OnCmdSaveAs();

private:
    std::string ProposedFileName() const;
    void DestroyFrames();
    // The path as the messages about this document name it.
    std::string NameForMessages() const;
    // Refuses (with a message) a Save As onto a file another document holds.
    bool HeldByOtherDocument(const char* path) const;

    FileStamp m_fileOnDisk; // the file as this document last read or wrote it

    static unsigned s_nChangeCount;

#ifdef QUILLPAD_DIAGNOSTICS
public:
    void Dump() const override;
#endif
};
