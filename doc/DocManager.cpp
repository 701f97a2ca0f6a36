#include "doc/DocManager.h"

#include "base/MessageFormat.h"
#include "doc/DocServices.h"
#include "doc/DocConstants.h"
#include "doc/DocTemplate.h"
#include "doc/Document.h"
#include "doc/FileDialog.h"
#include "file/FileException.h"
#include "file/FullPathScope.h"
#include "doc/NewTypeDlg.h"
#include "file/PathRules.h"
#include "res/Resource.h"
#include "doc/View.h"
#include "ui/FrameWnd.h"

#include <algorithm>
#include <cstring>

DEFINE_CLASS_INFO(CDocManager, CObject)

namespace
{
// One leading quote is dropped and the text is cut at the last quote left.
std::string StripQuotes(const char* path)
{
    // Null counts as an empty path. With "C:\a.txt" in quotes, the first quote goes here and the
    // closing one, with whatever follows it, at the resize below.
    std::string text = path ? path : "";
    if (!text.empty() && text[0] == '"')
        text.erase(0, 1);
    size_t quote = text.rfind('"');
    if (quote != std::string::npos)
        text.resize(quote);
    return text;
}

void ActivateDocument(CDocument* document)
{
    CView* view = document->FirstView();
    if (!view)
        return;
    CFrameWnd* frame = FrameOf(view);
    if (!frame)
        return;
    frame->ShowAndActivate(-1);
    CWnd* main = CAppServices::Current()->MainWindow();
    CFrameWnd* mainFrame = main ? main->AsFrameWnd() : nullptr;
    if (mainFrame && mainFrame != frame)
        mainFrame->ShowAndActivate(-1);
}

// Adds one name and pattern pair, each ended by a bar: "Text" and "*.txt" give "Text|*.txt|", so
// further pairs can simply be appended.
void AppendFilter(std::string& filter, const std::string& name, const std::string& pattern)
{
    filter += name;
    filter += '|';
    filter += pattern;
    filter += '|';
}
} // namespace

CDocManager::~CDocManager()
{
    // The list owns just the templates that have m_bAutoDelete set; the others must be freed
    // elsewhere.
    for (CDocTemplate* docTemplate : m_templateList)
        if (docTemplate->m_bAutoDelete)
            delete docTemplate;
}

void CDocManager::AddTemplate(CDocTemplate* docTemplate)
{
    // The strings must be loaded before the template is used: RateMatch and PromptForFileName read
    // the extension and filter name from them.
    docTemplate->LoadResources();
    m_templateList.push_back(docTemplate);
}

bool CDocManager::AcceptFileName(const std::string& path)
{
    PathProblem problem = CheckFilePath(path);
    if (problem == PathProblem::None)
        return true;
    ReportPathProblem(path, problem);
    return false;
}

void CDocManager::ReportPathProblem(const std::string& path, PathProblem problem)
{
    UINT id = problem == PathProblem::DeviceName ? STR_DEVICE_NAME : STR_FILE_BAD_PATH;
    std::string text = FormatPathMessage(id, path, MESSAGE_BUFFER - 1);
    CAppServices::Current()->ShowMessageBox(text.c_str(), MB_ICONEXCLAMATION | MB_OK, id);
}

// Relies on RateMatch, which compares against the stored document paths, so the caller makes the
// path full first, as HeldByOtherDocument does.
CDocument* CDocManager::FindOpenDocument(const char* fullPath) const
{
    for (CDocTemplate* docTemplate : m_templateList)
    {
        CDocument* open = nullptr;
        if (docTemplate->RateMatch(fullPath, &open) == MatchConfidence::MatchAlreadyOpen)
            return open;
    }
    return nullptr;
}

CDocument* CDocManager::OpenDocumentByPath(const char* path)
{
    // Each step of the open asks for the file's canonical path; it is worked out once.
    FullPathScope onePath;
    std::string name = StripQuotes(path);
    if (!AcceptFileName(name))
        return nullptr;
    name = MakeFullPath(name.c_str());
    std::string target;
    CWnd* main = CAppServices::Current()->MainWindow();
    if (ResolveShortcut(main ? main->m_hWnd : nullptr, name.c_str(), target))
    {
        if (!AcceptFileName(target))
            return nullptr;
        name = target;
    }

    CDocTemplate* best = nullptr;
    CDocument* open = nullptr;
    MatchConfidence bestMatch = MatchConfidence::MatchNone;
    for (CDocTemplate* docTemplate : m_templateList)
    {
        CDocument* candidate = nullptr;
        MatchConfidence match = docTemplate->RateMatch(name.c_str(), &candidate);
        if (match > bestMatch)
        {
            bestMatch = match;
            best = docTemplate;
            if (match == MatchConfidence::MatchAlreadyOpen)
            {
                open = candidate;
                break;
            }
        }
    }
    if (open)
    {
        ActivateDocument(open);
        return open;
    }
    if (!best)
    {
        CAppServices::Current()->MessageBoxById(STR_FAILED_TO_OPEN_DOC);
        return nullptr;
    }
    return best->OpenDocument(name.c_str(), true);
}

// Stops at the first refusal, and the caller must then give up closing. Documents handled before
// that point may already have been saved.
bool CDocManager::PromptSaveAll()
{
    for (CDocTemplate* docTemplate : m_templateList)
        if (!docTemplate->PromptSaveAll())
            return false;
    return true;
}

// Closes without asking about unsaved text, so PromptSaveAll has to succeed first where changes
// matter.
void CDocManager::CloseAll()
{
    for (CDocTemplate* docTemplate : m_templateList)
        docTemplate->CloseAll();
}

void CDocManager::IdleDocuments()
{
    for (CDocTemplate* docTemplate : m_templateList)
        docTemplate->IdleDocuments();
}

void CDocManager::NotifyUnregister()
{
    // The result is ignored, so each template gets the notice even if an earlier one handled it.
    for (CDocTemplate* docTemplate : m_templateList)
        docTemplate->RouteCommand(0, CODE_UNREGISTER, nullptr, nullptr);
}

// The name buffer must hold PATH_BUFFER characters: it supplies the proposed name and receives the
// chosen one. A given docTemplate limits the filters to its own, with the all-files filter still
// added last.
bool CDocManager::PromptForFileName(char* name, UINT titleId, DWORD extraFlags, bool open,
                                    CDocTemplate* docTemplate)
{
    std::string filter;
    std::string defaultExtension;
    DWORD filterIndex = 0;
    DWORD position = 0;
    CDocTemplate* first = docTemplate ? docTemplate : nullptr;
    for (CDocTemplate* candidate : m_templateList)
    {
        if (docTemplate && candidate != docTemplate)
            continue;
        std::string extension = candidate->FieldText(FieldFilterExtension);
        std::string filterName = candidate->FieldText(FieldFilterName);
        if (extension.empty() || filterName.empty())
            continue;
        // Counts filters from 1 and skips templates without an extension or filter name. If the
        // first template has none and the second has ".txt", the second gets position 1 and
        // becomes the default.
        ++position;
        AppendFilter(filter, filterName, "*" + extension);
        if (!first)
            first = candidate;
        if (candidate == first)
        {
            // Drops the leading dot, so ".txt" becomes "txt".
            defaultExtension = extension.substr(1);
            filterIndex = position;
        }
    }
    AppendFilter(filter, LoadResourceString(STR_ALL_FILTER), "*.*");

    CFileDialog dialog(open, defaultExtension.empty() ? nullptr : defaultExtension.c_str(), nullptr,
                       FILE_DIALOG_BASE_FLAGS | extraFlags, filter.c_str(), nullptr);
    std::string title = LoadResourceString(titleId);
    // The dialog keeps only the pointer, so title has to live until DoModal returns.
    dialog.m_ofn.lpstrTitle = title.c_str();
    dialog.m_ofn.nFilterIndex = filterIndex;
    dialog.m_ofn.lpstrFile = name;
    dialog.m_ofn.nMaxFile = PATH_BUFFER;
    return dialog.DoModal() == IDOK;
}

void CDocManager::OnCmdFileNew()
{
    CDocServices* app = CDocServices::Current();
    if (m_templateList.empty())
    {
        app->MessageBoxById(STR_FAILED_TO_CREATE_DOC);
        return;
    }
    CDocTemplate* chosen = m_templateList.front();
    if (m_templateList.size() > 1)
    {
        CNewTypeDlg dialog(m_templateList);
        if (dialog.DoModal() != IDOK)
            return;
        chosen = dialog.m_pChosenTemplate;
        if (!chosen)
            return;
    }
    chosen->OpenDocument(nullptr, true);
}

void CDocManager::OnCmdFileOpen()
{
    char name[PATH_BUFFER] = "";
    if (PromptForFileName(name, STR_OPEN_TITLE, OPEN_EXTRA_FLAGS, true, nullptr))
        CDocServices::Current()->OpenDocumentByPath(name);
}
