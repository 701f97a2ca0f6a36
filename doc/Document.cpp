/*
 * Keeps a document's path, title, modified flag and views in step while it is opened, saved and
 * closed. Loading and storing both run StreamContent over an archive, and a failure is reported
 * and comes back as false. The save commands and the closing prompt end in SaveWithName, which
 * stores first and only then takes over the path and file stamp and drops the copy kept aside.
 * Closing destroys the frames, clears the contents and, with auto-delete on, deletes the object,
 * so a caller must not touch the document afterwards.
 */
#include "doc/Document.h"

#include "base/MessageFormat.h"
#include "base/Platform.h"
#include "base/WaitCursorScope.h"
#include "doc/DocServices.h"
#include "file/ArchiveException.h"
#include "doc/DocConstants.h"
#include "doc/DocManager.h"
#include "doc/DocTemplate.h"
#include "doc/RecoveryStore.h"
#include "file/FileException.h"
#include "file/MirrorFile.h"
#include "file/PathRules.h"
#include "res/Resource.h"
#include "file/Archive.h"
#include "doc/View.h"
#include "ui/FrameWnd.h"
#include "base/Handles.h"

#include <algorithm>
#include <memory>

DEFINE_CLASS_INFO(CDocument, CCmdTarget)
DEFINE_DISPATCH_TABLE(CDocument, CCmdTarget, OnCommand<&CDocument::OnCmdClose>(CMD_FILE_CLOSE),
                      OnCommand<&CDocument::OnCmdSave>(CMD_FILE_SAVE),
                      OnCommand<&CDocument::OnCmdSaveAs>(CMD_FILE_SAVE_AS))

unsigned CDocument::s_nChangeCount = 0;

namespace
{
constexpr int REPORT_TEXT_BUFFER = 256;

// Unless the platform says there is no such file, there may be one.
bool MayExist(const char* path)
{
    if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES)
        return true;
    // Other errors, such as denied access, count as "may exist", so that a failed Save As does not
    // delete a file that was there before.
    DWORD error = GetLastError();
    return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}

// Saved or closed: the copy kept aside for a crash has done its job.
void ForgetKeptAside(const CDocument* document)
{
    if (CRecoveryStore* store = CDocServices::Current()->RecoveryStore())
        store->Forget(document);
}
} // namespace

CDocument::~CDocument()
{
    // The views are not deleted here; they only lose their pointer to a document that is going
    // away.
    for (CView* view : m_listViews)
        view->m_pOwnerDoc = nullptr;
    if (m_pDocTemplate)
        m_pDocTemplate->DetachDocument(this);
}

#ifdef QUILLPAD_DIAGNOSTICS
void CDocument::Dump() const
{
    CCmdTarget::Dump();
    TraceLine("  title \"%s\", path \"%s\", %s, %u views\n", m_strTitle.c_str(),
              m_strPathName.c_str(), m_bModified ? "modified" : "unmodified",
              static_cast<unsigned>(m_listViews.size()));
}
#endif

bool CDocument::RouteCommand(UINT id, int code, void* extra, HandlerProbe* probe)
{
    // The document's own handlers come first; the template sees only what they leave unhandled.
    if (DispatchOwn(id, code, extra, probe))
        return true;
    return m_pDocTemplate && m_pDocTemplate->RouteCommand(id, code, extra, probe);
}

// ---- views ----

void CDocument::AttachView(CView* view)
{
    m_listViews.push_back(view);
    view->m_pOwnerDoc = this;
    ViewsChanged();
}

void CDocument::DetachView(CView* view)
{
    // Removing the last view can delete this document through ViewsChanged, so the view's pointer
    // is cleared before that call and nothing may follow it.
    m_listViews.erase(std::remove(m_listViews.begin(), m_listViews.end(), view), m_listViews.end());
    view->m_pOwnerDoc = nullptr;
    ViewsChanged();
}

void CDocument::ViewsChanged()
{
    if (m_listViews.empty() && m_bAutoDelete)
        CloseDocument();
    else
        NumberFrames();
}

bool CDocument::ShownInOtherFrame(CFrameWnd* frame) const
{
    for (CView* view : m_listViews)
        if (FrameOf(view) != frame)
            return true;
    return false;
}

void CDocument::NumberFrames()
{
    std::vector<CFrameWnd*> frames;
    for (CView* view : m_listViews)
        if (view->m_hWnd && IsWindowVisible(view->m_hWnd))
            if (CFrameWnd* frame = FrameOf(view))
                frames.push_back(frame);
    // A frame appears once for each of its visible views, and the mark -1 lets it be counted once.
    // For the list A, A, B the second loop gives A 1 and B 2, and the third refreshes each title
    // once, because next has moved past 1 when A comes up again. With a single frame the number
    // becomes 0, which MayCloseFrame relies on. Frames without a visible view keep the number they
    // had.
    for (CFrameWnd* frame : frames)
        frame->m_nWindow = -1;
    int count = 0;
    for (CFrameWnd* frame : frames)
        if (frame->m_nWindow == -1)
            frame->m_nWindow = ++count;
    int next = 1;
    for (CFrameWnd* frame : frames)
        if (frame->m_nWindow == next)
        {
            if (count == 1)
                frame->m_nWindow = 0;
            frame->RefreshTitle(true);
            ++next;
        }
}

void CDocument::OpenNewFrame(CFrameWnd* copyFrom)
{
    if (CFrameWnd* frame = m_pDocTemplate->CreateNewFrame(this, copyFrom))
        m_pDocTemplate->ShowNewFrame(frame, this, true);
}

// ---- title and path ----

void CDocument::ChangeTitle(const char* title)
{
    m_strTitle = title;
    NumberFrames();
}

void CDocument::AssignPath(const char* path, bool addToRecent)
{
    // Saving to the current path hands back the canonical path: it is not made again.
    if (m_strPathName != path)
        m_strPathName = MakeFullPath(path);
    ChangeTitle(DisplayTitle(m_strPathName.c_str(), TITLE_BUFFER).c_str());
    if (addToRecent)
        CDocServices::Current()->NoteRecentFile(m_strPathName.c_str());
}

void CDocument::SetModified(bool modified)
{
    // Only a change to modified takes a new stamp: if the shared count is 7, it and this
    // document's stamp become 8. Clearing the flag leaves both alone.
    m_bModified = modified;
    if (modified)
        m_nChangeStamp = ++s_nChangeCount;
}

bool CDocument::OnNewDocument()
{
    ClearContents();
    m_strPathName.clear();
    SetModified(false);
    return true;
}

// ---- loading and storing ----

bool CDocument::OnOpenDocument(const char* path)
{
    CFileException error(CFileException::none, -1, "");
    CFile* file = OpenFileObject(path, FM_READ | FM_SHARE_DENY_WRITE, &error);
    if (!file)
    {
        ReportFileFailure(path, &error, STR_FAILED_TO_OPEN_DOC);
        return false;
    }
    ClearContents();
    // The flag stays set until the load has succeeded; the failure path below does not clear it.
    SetModified(true);
    // Nobody writes the file while it is open for reading, so its stamp is the text's.
    FileStamp stamp = FileStamp::OfOpenFile(file->m_hFileHandle);
    try
    {
        CArchive archive(file, AM_LOAD | AM_NO_FLUSH_ON_DESTROY, ARCHIVE_DEFAULT_BUFFER);
        archive.m_pDocument = this;
        {
            WaitCursorScope wait;
            // An empty file is a valid, empty document: StreamContent is not asked to read from
            // it.
            if (file->Length() != 0)
                StreamContent(archive);
        }
        // The archive must be closed before the file object is deleted, because it stays in scope,
        // still tied to that file, until the end of the block.
        archive.Close();
        ReleaseFileObject(file, false);
    }
    catch (CException* e)
    {
        // The archive has already been destroyed by the unwinding, so the file can go now.
        // Contents read in part are cleared so that half a document is not left behind.
        ReleaseFileObject(file, true);
        ClearContents();
        ReportFileFailure(path, e, STR_FAILED_TO_OPEN_DOC);
        e->Delete();
        return false;
    }
    SetModified(false);
    m_fileOnDisk = stamp;
    return true;
}

bool CDocument::OnStoreDocument(const char* path)
{
    CFileException error(CFileException::none, -1, "");
    // Opened for exclusive use, so others cannot open the file while it is being written.
    CFile* file = OpenFileObject(path, FM_CREATE | FM_READ_WRITE | FM_SHARE_EXCLUSIVE, &error);
    if (!file)
    {
        ReportFileFailure(path, &error, STR_INVALID_FILENAME);
        return false;
    }
    try
    {
        CArchive archive(file, AM_STORE | AM_NO_FLUSH_ON_DESTROY, ARCHIVE_DEFAULT_BUFFER);
        archive.m_pDocument = this;
        WaitCursorScope wait;
        StreamContent(archive);
        archive.Close();
        // Closing can still raise, for instance when the last data cannot be written. This call
        // therefore stays inside the try block and before SetModified(false): a save that fails
        // here leaves the modified flag as it was.
        ReleaseFileObject(file, false);
    }
    catch (CException* e)
    {
        ReleaseFileObject(file, true);
        ReportFileFailure(path, e, STR_FAILED_TO_SAVE_DOC);
        e->Delete();
        return false;
    }
    SetModified(false);
    return true;
}

// Unlike OnStoreDocument, this sets no path, modified flag or file stamp itself, so a copy kept
// aside does not count as a save.
void CDocument::StoreContentAside(CArchive& archive)
{
    StreamContent(archive);
}

void CDocument::LoadContentAside(CArchive& archive, UINT)
{
    StreamContent(archive);
}

CFile* CDocument::OpenFileObject(const char* path, UINT flags, CFileException* error)
{
    auto file = std::make_unique<CMirrorFile>();
    // On failure the unique_ptr deletes the object; on success the caller owns it and must hand it
    // to ReleaseFileObject.
    if (!file->OpenPath(path, flags, error))
        return nullptr;
    return file.release();
}

void CDocument::ReleaseFileObject(CFile* file, bool abort)
{
    if (abort)
        file->Discard();
    else
        file->Close(); // when this raises, the object lives on for the caller to discard
    delete file;
}

void CDocument::ReportFileFailure(const char* path, CException* e, UINT defaultId)
{
    UINT messageId = defaultId;
    UINT helpId = defaultId;
    std::string text;
    if (e)
    {
        // A user exception ends without a message, though the caller still returns false.
        if (e->IsKindOf(&CUserException::classInfo))
            return;
        if (e->IsKindOf(&CArchiveException::classInfo))
        {
            if (static_cast<CArchiveException*>(e)->MeansBadFormat())
                messageId = STR_UNEXPECTED_FORMAT;
        }
        else if (e->IsKindOf(&CFileException::classInfo))
        {
            // The exception's own text is preferred, and the path is filled in first if it names
            // no file. If no text can be formed, text stays empty and the default message below is
            // used.
            auto* fileError = static_cast<CFileException*>(e);
            if (fileError->m_fileName.empty())
                fileError->m_fileName = path;
            char buffer[REPORT_TEXT_BUFFER];
            if (fileError->FormatErrorText(buffer, sizeof(buffer), &helpId))
                text = buffer;
        }
    }
    if (text.empty())
    {
        std::string name = Platform().newShell ? DisplayTitle(path, PATH_BUFFER) : path;
        text = FormatPathMessage(messageId, name, REPORT_TEXT_BUFFER - 1);
    }
    CAppServices::Current()->ShowMessageBox(text.c_str(), MB_ICONEXCLAMATION | MB_OK, helpId);
}

// ---- saving and closing ----

std::string CDocument::ProposedFileName() const
{
    if (!m_strPathName.empty())
        return m_strPathName;
    // The title is cut at the first stop character, or kept whole if it has none. The extension
    // field brings its own dot, so "Letter" with ".txt" gives "Letter.txt".
    std::string proposal = m_strTitle.substr(0, m_strTitle.find_first_of(PROPOSAL_STOP_CHARS));
    if (m_pDocTemplate)
        proposal += m_pDocTemplate->FieldText(FieldFilterExtension);
    return proposal;
}

bool CDocument::SaveWithName(const char* path)
{
    char name[PATH_BUFFER] = "";
    // A null path means Save As: only then is the user asked for a name, and only then is the name
    // checked and compared with the other open documents.
    bool saveAs = path == nullptr;
    if (saveAs)
    {
        lstrcpynA(name, ProposedFileName().c_str(), PATH_BUFFER);
        if (!CDocServices::Current()->PromptForFileName(name, STR_SAVE_AS_TITLE, SAVE_EXTRA_FLAGS,
                                                        false, m_pDocTemplate))
            return false;
    }
    else
        lstrcpynA(name, path, PATH_BUFFER);
    if (saveAs && (!CDocManager::AcceptFileName(name) || HeldByOtherDocument(name)))
        return false;
    // This must be asked before the store, which may create the file and so hide the answer.
    bool existedBefore = MayExist(name);
    bool stored;
    {
        WaitCursorScope wait;
        stored = OnStoreDocument(name);
    }
    if (!stored)
    {
        // Only a file this save created is removed; an existing one was left intact.
        if (saveAs && !existedBefore)
            DeleteFileA(name);
        return false;
    }
    AssignPath(name, true);
    // The stamp is taken after the store has closed the file, and from the path AssignPath has
    // just set. Taken earlier, it would make this document's own save look like a change by
    // another program.
    m_fileOnDisk = FileStamp::Of(m_strPathName.c_str());
    ForgetKeptAside(this);
    return true;
}

bool CDocument::HeldByOtherDocument(const char* path) const
{
    CDocManager* manager = CDocServices::Current()->DocumentManager();
    // The name is made a full path before the search because open documents hold full paths.
    // Saving onto the document's own file is allowed.
    CDocument* holder = manager ? manager->FindOpenDocument(MakeFullPath(path).c_str()) : nullptr;
    if (!holder || holder == this)
        return false;
    std::string text = FormatPathMessage(STR_FILE_OPEN_ELSEWHERE, path, MESSAGE_BUFFER - 1);
    CAppServices::Current()->ShowMessageBox(text.c_str(), MB_ICONEXCLAMATION | MB_OK,
                                            STR_FILE_OPEN_ELSEWHERE);
    return true;
}

bool CDocument::FileChangedOnDisk() const
{
    // A document without a path, or whose remembered stamp says the file did not exist, has
    // nothing to compare and counts as unchanged.
    return !m_strPathName.empty() && m_fileOnDisk.exists &&
           FileStamp::Of(m_strPathName.c_str()) != m_fileOnDisk;
}

bool CDocument::MayOverwriteFileOnDisk()
{
    if (!FileChangedOnDisk())
        return true;
    std::string text = FormatMessageId(STR_FILE_CHANGED_ON_DISK, {NameForMessages().c_str()});
    return CAppServices::Current()->ShowMessageBox(text.c_str(), MB_ICONEXCLAMATION | MB_YESNO,
                                                   STR_FILE_CHANGED_ON_DISK) == IDYES;
}

bool CDocument::SaveCurrent()
{
    // On failure the result is INVALID_FILE_ATTRIBUTES, which has all bits set, read-only
    // included. An untitled document or a file that has vanished therefore goes to Save As, just
    // like a read-only file.
    DWORD attributes = GetFileAttributesA(m_strPathName.c_str());
    if (attributes & FILE_ATTRIBUTE_READONLY)
        return SaveWithName(nullptr);
    if (!MayOverwriteFileOnDisk())
        return false;
    return SaveWithName(m_strPathName.c_str());
}

std::string CDocument::NameForMessages() const
{
    return Platform().newShell ? DisplayTitle(m_strPathName.c_str(), PATH_BUFFER) : m_strPathName;
}

bool CDocument::PromptToSave()
{
    if (!GetModified())
        return true;
    std::string name;
    if (m_strPathName.empty())
        name = m_strTitle.empty() ? LoadResourceString(STR_UNTITLED) : m_strTitle;
    else
        name = NameForMessages();
    std::string text = FormatMessageId(STR_SAVE_CHANGES, {name.c_str()});
    // True means the caller may go on, not that anything was saved: No also returns true. After
    // Yes, a save that fails or is cancelled returns false, so the document is not closed with its
    // changes lost.
    switch (CAppServices::Current()->ShowMessageBox(text.c_str(), MB_YESNOCANCEL, STR_SAVE_CHANGES))
    {
    case IDCANCEL:
        return false;
    case IDYES:
        return SaveCurrent();
    default:
        return true;
    }
}

bool CDocument::MayCloseFrame(CFrameWnd*)
{
    // A number above 0 means that NumberFrames counted at least two visible frames, so the
    // document stays on screen when this one closes and no question is needed. A sole frame has 0
    // and leads to the prompt.
    for (CView* view : m_listViews)
        if (CFrameWnd* frame = FrameOf(view))
            if (frame->m_nWindow > 0)
                return true;
    return PromptToSave();
}

void CDocument::CloseDocument()
{
    {
        // With the flag on, detaching the last view would call CloseDocument again from
        // ViewsChanged and delete the object in the middle of this function.
        ValueForBlock<bool> kept(m_bAutoDelete, false);
        DestroyFrames();
    }
    ForgetKeptAside(this);
    ClearContents();
    // This must stay the last step, since no member may be used after it.
    if (m_bAutoDelete)
        delete this;
}

// Runs with auto-delete off: the document must outlive its last view.
void CDocument::DestroyFrames()
{
    while (!m_listViews.empty())
    {
        CView* view = m_listViews.front();
        CFrameWnd* frame = FrameOf(view);
        if (!frame)
        {
            DetachView(view);
            continue;
        }
        BeforeFrameClose(frame);
        frame->DestroyWindowObject();
        // Destroying the frame normally takes its views off the list. If this one is still at the
        // front it is detached here, or the loop would never end. The pointer is only compared
        // until the list shows that the view is still attached.
        if (!m_listViews.empty() && m_listViews.front() == view)
            DetachView(view);
    }
}

void CDocument::OnCmdClose()
{
    if (PromptToSave())
        CloseDocument();
}

void CDocument::OnCmdSave()
{
    SaveCurrent();
}

void CDocument::OnCmdSaveAs()
{
    SaveWithName(nullptr);
}
