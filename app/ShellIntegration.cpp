#include "app/ShellIntegration.h"

#include "app/CommandLineInfo.h"
#include "app/RegistryKey.h"
#include "app/ShellRequestQueue.h"
#include "app/WinApp.h"
#include "doc/DocManager.h"
#include "doc/DocTemplate.h"
#include "doc/Document.h"
#include "res/Commands.h"
#include "base/Diagnostics.h"
#include "ui/FrameWnd.h"
#include "base/Handles.h"
#include "base/UiConstants.h"

#include <dde.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace
{
constexpr DWORD PATH_BUFFER = MAX_PATH;
constexpr DWORD ATOM_NAME_BUFFER = MAX_PATH;
constexpr DWORD CLASSES_VALUE_BUFFER = 520;
constexpr SIZE_T DDE_COMMAND_BUFFER = 520;
constexpr UINT_PTR DDE_ACK_POSITIVE = 0x8000;
constexpr UINT DROP_COUNT_QUERY = 0xFFFFFFFF;
// Marks the show command in m_nCmdShow as used up; OpenForUser stores it after opening, so that a
// show command serves one open request.
constexpr int SHOW_DEFAULT = -1;
// How long a client may take to take the answer to its initiate.
constexpr UINT DDE_ACK_TIMEOUT_MS = 1000;

constexpr const char* KEY_DEFAULT_ICON = "\\DefaultIcon";
constexpr const char* KEY_SHELL = "\\shell\\";
constexpr const char* KEY_SHELL_NEW = "\\ShellNew";
constexpr const char* SUBKEY_DDE_EXEC = "ddeexec";
constexpr const char* SUBKEY_COMMAND = "command";
constexpr const char* VERB_OPEN = "open";
constexpr const char* VERB_PRINT = "print";
constexpr const char* VERB_PRINT_TO = "printto";
constexpr const char* VALUE_NULL_FILE = "NullFile";

// The text up to %1 has to match the prefix in COMMAND_FORMS, or the commands the shell sends back
// would not be recognised.
constexpr const char* DDE_OPEN = "[open(\"%1\")]";
constexpr const char* DDE_PRINT = "[print(\"%1\")]";
constexpr const char* DDE_PRINT_TO = "[printto(\"%1\",\"%2\",\"%3\",\"%4\")]";
constexpr const char* ARGS_DDE = " /dde";
constexpr const char* ARGS_OPEN = " \"%1\"";
constexpr const char* ARGS_PRINT = " /p \"%1\"";
constexpr const char* ARGS_PRINT_TO = " /pt \"%1\" \"%2\" \"%3\" \"%4\"";

constexpr char EXTENSION_START = '.';
constexpr char FIELD_END = '"';
constexpr const char* FIELD_SEPARATOR = "\",\"";
constexpr size_t FIELD_SEPARATOR_LENGTH = 3;

struct CommandForm
{
    // Each prefix includes the opening parenthesis, so the print form cannot match a printto
    // command and the order of the table does not matter.
    const char* prefix;
    StartupCommand command;
};

// The part of each registered DDE form before its first field.
constexpr CommandForm COMMAND_FORMS[] = {
    {"[open(\"", StartupCommand::StartOpen},
    {"[print(\"", StartupCommand::StartPrint},
    {"[printto(\"", StartupCommand::StartPrintTo},
};

// ---- registration ----

struct ClassesRow
{
    std::string key;
    std::string text;
};

bool SetClassesKey(const std::string& key, const std::string& text, const char* valueName)
{
    LONG status;
    if (!valueName)
    {
        status = RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, text.c_str(),
                              static_cast<DWORD>(text.size()));
    }
    else
    {
        RegistryKey opened;
        status = RegCreateKeyA(HKEY_CLASSES_ROOT, key.c_str(), opened.Receive());
        if (status == ERROR_SUCCESS)
            status = RegSetValueExA(opened.Get(), valueName, 0, REG_SZ,
                                    reinterpret_cast<const BYTE*>(text.c_str()),
                                    static_cast<DWORD>(text.size() + 1));
    }
    if (status == ERROR_SUCCESS)
        return true;
    TraceLine("Warning: registration database update failed for key '%s'.\n", key.c_str());
    return false;
}

// Removes the key and then each ancestor that is left without subkeys.
void DeleteClassesKeyPath(std::string path)
{
    for (;;)
    {
        RegistryKey key;
        if (RegOpenKeyA(HKEY_CLASSES_ROOT, path.c_str(), key.Receive()) != ERROR_SUCCESS)
            return;
        // Stops at the first key that still holds a subkey or cannot be queried. For
        // "T\shell\open\command" with nothing else under T, the keys command, open, shell and T go
        // in turn; with a print verb left, shell and T stay.
        if (!HasNoSubkeys(key.Get()))
            return;
        key.Close();
        RegDeleteKeyA(HKEY_CLASSES_ROOT, path.c_str());
        size_t cut = path.rfind('\\');
        if (cut == std::string::npos)
            return;
        path.erase(cut);
    }
}

std::string ShellKey(const std::string& type, const char* verb, const char* subkey)
{
    return type + KEY_SHELL + verb + "\\" + subkey;
}

// The short form keeps the command lines free of blanks.
std::string ProgramPath()
{
    char longPath[PATH_BUFFER] = "";
    GetModuleFileNameA(nullptr, longPath, PATH_BUFFER);
    char shortPath[PATH_BUFFER] = "";
    // The call answers 0 on failure and the needed size when the buffer is too small; in both
    // cases the long path is used.
    DWORD length = GetShortPathNameA(longPath, shortPath, PATH_BUFFER);
    return length > 0 && length < PATH_BUFFER ? shortPath : longPath;
}

BOOL CALLBACK CountResource(HMODULE, LPCSTR, LPSTR, LONG_PTR counter)
{
    ++*reinterpret_cast<UINT*>(counter);
    return TRUE;
}

// Whether the program's file holds an icon at index. The file is the running
// module, so its loaded resources answer without reading the file again.
bool ProgramHasIcon(UINT index)
{
    UINT icons = 0;
    EnumResourceNamesA(GetModuleHandleA(nullptr), RT_GROUP_ICON, CountResource,
                       reinterpret_cast<LONG_PTR>(&icons));
    return index < icons;
}

std::string IconEntry(const std::string& program, UINT templateNumber)
{
    // A template without an icon of its own shares icon 0. With 2 icons in the program, template 1
    // gets "program,1" and template 2 gets "program,0".
    UINT index = ProgramHasIcon(templateNumber) ? templateNumber : 0;
    return program + "," + std::to_string(index);
}

struct TypeStrings
{
    std::string type;
    std::string name;
    std::string extension;
    bool childWindows = false; // documents live in child windows: the shell talks by DDE
};

TypeStrings ReadTypeStrings(const CDocTemplate& docTemplate)
{
    TypeStrings strings;
    strings.type = docTemplate.FieldText(FieldRegistryId);
    strings.name = docTemplate.FieldText(FieldRegistryName);
    if (strings.name.empty())
        strings.name = strings.type;
    strings.extension = docTemplate.FieldText(FieldFilterExtension);
    // An empty window title field marks a template whose documents live in child windows; TypeRows
    // then adds the DDE rows.
    strings.childWindows = docTemplate.FieldText(FieldWindowTitle).empty();
    return strings;
}

std::vector<ClassesRow> TypeRows(const TypeStrings& strings, const std::string& program,
                                 UINT templateNumber, bool full)
{
    const std::string& type = strings.type;
    std::vector<ClassesRow> rows{{type, strings.name}};
    if (full)
        rows.push_back({type + KEY_DEFAULT_ICON, IconEntry(program, templateNumber)});
    // With DDE and full, the command lines only start the program with /dde and the file names
    // arrive through the ddeexec texts: 8 rows, against 5 without DDE. Without full only the open
    // verb is registered, and its command line names the file even beside a ddeexec row: 3 rows
    // with DDE, 2 without.
    bool dde = strings.childWindows;
    if (dde)
    {
        rows.push_back({ShellKey(type, VERB_OPEN, SUBKEY_DDE_EXEC), DDE_OPEN});
        if (full)
        {
            rows.push_back({ShellKey(type, VERB_PRINT, SUBKEY_DDE_EXEC), DDE_PRINT});
            rows.push_back({ShellKey(type, VERB_PRINT_TO, SUBKEY_DDE_EXEC), DDE_PRINT_TO});
        }
    }
    rows.push_back({ShellKey(type, VERB_OPEN, SUBKEY_COMMAND),
                    program + (dde && full ? ARGS_DDE : ARGS_OPEN)});
    if (full)
    {
        rows.push_back(
            {ShellKey(type, VERB_PRINT, SUBKEY_COMMAND), program + (dde ? ARGS_DDE : ARGS_PRINT)});
        rows.push_back({ShellKey(type, VERB_PRINT_TO, SUBKEY_COMMAND),
                        program + (dde ? ARGS_DDE : ARGS_PRINT_TO)});
    }
    return rows;
}

bool NamesExtension(const TypeStrings& strings)
{
    return strings.extension.size() > 1 && strings.extension[0] == EXTENSION_START;
}

// Another program owns the extension when its default value names another type,
// and also when that value cannot be read as a type name (too long, not text):
// only a missing or empty value leaves the extension free.
bool ExtensionOwnedElsewhere(const TypeStrings& strings)
{
    RegistryKey key;
    LONG status = RegOpenKeyExA(HKEY_CLASSES_ROOT, strings.extension.c_str(), 0, KEY_QUERY_VALUE,
                                key.Receive());
    if (status == ERROR_FILE_NOT_FOUND)
        return false;
    char owner[CLASSES_VALUE_BUFFER] = "";
    // One byte is held back, so the zeroed last byte still ends the text when the stored value has
    // no terminator.
    DWORD size = sizeof owner - 1;
    DWORD type = REG_NONE;
    if (status == ERROR_SUCCESS)
        status = RegQueryValueExA(key.Get(), nullptr, nullptr, &type,
                                  reinterpret_cast<BYTE*>(owner), &size);
    if (status == ERROR_FILE_NOT_FOUND)
        return false;
    if (status != ERROR_SUCCESS || type != REG_SZ)
        return true;
    return owner[0] != '\0' && strings.type != owner;
}

void RegisterExtension(const TypeStrings& strings, bool full)
{
    if (!NamesExtension(strings) || ExtensionOwnedElsewhere(strings))
        return;
    if (SetClassesKey(strings.extension, strings.type, nullptr) && full)
        SetClassesKey(strings.extension + KEY_SHELL_NEW, "", VALUE_NULL_FILE);
}

void RegisterTemplate(const CDocTemplate& docTemplate, UINT templateNumber,
                      const std::string& program, bool full)
{
    TypeStrings strings = ReadTypeStrings(docTemplate);
    if (strings.type.empty() || strings.type.find(' ') != std::string::npos)
        return;
    // A failed row ends the registration before the extension is touched, so the extension is not
    // pointed at a half-written type.
    for (const ClassesRow& row : TypeRows(strings, program, templateNumber, full))
        if (!SetClassesKey(row.key, row.text, nullptr))
            return;
    RegisterExtension(strings, full);
}

void UnregisterTemplate(const CDocTemplate& docTemplate)
{
    TypeStrings strings = ReadTypeStrings(docTemplate);
    const std::string& type = strings.type;
    if (type.empty())
        return;
    // Each of these calls also removes parents left without subkeys. The type key stays as long as
    // shell hangs below it, and goes with the command key of the last verb unless something else
    // is left under it.
    DeleteClassesKeyPath(type + KEY_DEFAULT_ICON);
    const char* verbs[] = {VERB_OPEN, VERB_PRINT, VERB_PRINT_TO};
    if (strings.childWindows)
        for (const char* verb : verbs)
            DeleteClassesKeyPath(ShellKey(type, verb, SUBKEY_DDE_EXEC));
    for (const char* verb : verbs)
        DeleteClassesKeyPath(ShellKey(type, verb, SUBKEY_COMMAND));
    if (!NamesExtension(strings) || ExtensionOwnedElsewhere(strings))
        return;
    // This already removes the extension's key when ShellNew was its last subkey. The next call
    // covers an extension that had no ShellNew, for which this one returns at once.
    DeleteClassesKeyPath(strings.extension + KEY_SHELL_NEW);
    DeleteClassesKeyPath(strings.extension);
}

// ---- shell commands ----

// Takes the text up to the next double quote; rest is left on that quote.
bool TakeField(const char*& rest, std::string& field)
{
    const char* end = strchr(rest, FIELD_END);
    if (!end)
        return false;
    field.assign(rest, end);
    rest = end;
    return true;
}

bool TakeNextField(const char*& rest, std::string& field)
{
    // rest must stand on the closing quote that TakeField left. From "a","b" with rest on the
    // quote after a, the separator is skipped, field becomes b, and rest stands on the quote after
    // b.
    if (strncmp(rest, FIELD_SEPARATOR, FIELD_SEPARATOR_LENGTH) != 0)
        return false;
    rest += FIELD_SEPARATOR_LENGTH;
    return TakeField(rest, field);
}

const CommandForm* MatchCommandForm(const char* command)
{
    for (const CommandForm& form : COMMAND_FORMS)
        if (strncmp(command, form.prefix, strlen(form.prefix)) == 0)
            return &form;
    return nullptr;
}

// Hands a waiting hidden start its show command and always leaves the
// application without a shell request when the command ends.
class ShellRequestScope
{
public:
    ShellRequestScope(CWinApp& app, CCommandLineInfo& request) : m_app(app)
    {
        // Without a pending show command nothing is set up here, though the destructor still
        // clears m_pShellRequest. Otherwise the pointer stored below refers to the caller's
        // object, which has to outlive this scope.
        if (!app.m_nPendingShow)
            return;
        app.m_nCmdShow = app.m_nPendingShow;
        app.m_nPendingShow = 0;
        app.m_pShellRequest = &request;
    }
    ~ShellRequestScope() { m_app.m_pShellRequest = nullptr; }
    ShellRequestScope(const ShellRequestScope&) = delete;
    ShellRequestScope& operator=(const ShellRequestScope&) = delete;

private:
    CWinApp& m_app;
};

void ShowMainWindowForUser(CWinApp& app)
{
    HWND main = app.m_pMainWnd->m_hWnd;
    int show = app.m_nCmdShow;
    // SW_SHOWNORMAL would bring a maximized window back to its normal size; SW_SHOW keeps its
    // state, and only a minimized window is restored.
    if (show == SHOW_DEFAULT || show == SW_SHOWNORMAL)
        show = IsIconic(main) ? SW_RESTORE : SW_SHOW;
    ShowWindow(main, show);
    if (show != SW_MINIMIZE)
        SetForegroundWindow(main);
}

bool OpenForUser(CWinApp& app, const CCommandLineInfo& request)
{
    ShowMainWindowForUser(app);
    app.OpenDocumentByPath(request.m_strFile.c_str());
    // From here on the program belongs to the user, so a later print request does not close it in
    // PrintForShell.
    if (!UserInControl())
        SetUserInControl(true);
    app.m_nCmdShow = SHOW_DEFAULT;
    return true;
}

std::vector<CDocument*> OpenDocuments(const CWinApp& app)
{
    std::vector<CDocument*> documents;
    if (!app.m_pDocumentManager)
        return documents;
    // The result is a snapshot of plain pointers: it owns nothing and goes stale when a document
    // closes, so PrintForShell compares its entries without following them.
    for (const CDocTemplate* docTemplate : app.m_pDocumentManager->m_templateList)
        for (size_t i = 0; i < docTemplate->DocumentCount(); ++i)
            documents.push_back(docTemplate->DocumentAt(i));
    return documents;
}

bool Contains(const std::vector<CDocument*>& documents, const CDocument* document)
{
    return std::find(documents.begin(), documents.end(), document) != documents.end();
}

bool PrintForShell(CWinApp& app, CCommandLineInfo& request)
{
    // Taken before the file is opened, so that a document the user already had open is left open
    // after printing.
    std::vector<CDocument*> before = OpenDocuments(app);
    HWND main = app.m_pMainWnd->m_hWnd;
    CDocument* document = app.OpenDocumentByPath(request.m_strFile.c_str());
    if (document)
    {
        {
            ValueForBlock<CCommandLineInfo*> inEffect(app.m_pShellRequest, &request);
            // SendMessageA returns only when the command has been handled, so the request stays in
            // effect for the whole of it.
            SendMessageA(main, WM_COMMAND, CMD_FILE_PRINT_DIRECT, 0);
        }
        // The print loop pumps messages: the user may have closed it meanwhile.
        if (!Contains(before, document) && Contains(OpenDocuments(app), document))
            document->CloseDocument();
    }
    // A program started only for the shell ends once its work is done or failed.
    if (!UserInControl())
        SendMessageA(main, WM_CLOSE, 0, 0);
    return document != nullptr;
}

// ---- DDE ----

bool SameAtom(ATOM received, ATOM own)
{
    // A zero atom in an initiate asks for any application or topic; such requests get no answer.
    if (!received || !own)
        return false;
    if (received == own)
        return true;
    char receivedName[ATOM_NAME_BUFFER] = "";
    char ownName[ATOM_NAME_BUFFER] = "";
    return GlobalGetAtomNameA(received, receivedName, ATOM_NAME_BUFFER) &&
           GlobalGetAtomNameA(own, ownName, ATOM_NAME_BUFFER) &&
           lstrcmpiA(receivedName, ownName) == 0;
}

// The client deletes the atoms of the acknowledgement: give it references of its own.
void AddAtomReference(ATOM atom)
{
    char name[ATOM_NAME_BUFFER] = "";
    if (GlobalGetAtomNameA(atom, name, ATOM_NAME_BUFFER))
        GlobalAddAtomA(name);
}

// The block comes from another program: never read past its end.
void CopyCommandText(HGLOBAL block, char (&text)[DDE_COMMAND_BUFFER])
{
    text[0] = '\0';
    SIZE_T limit = std::min<SIZE_T>(GlobalSize(block), DDE_COMMAND_BUFFER);
    const char* locked = static_cast<const char*>(GlobalLock(block));
    if (!locked)
        return;
    // lstrcpynA counts the terminator in its limit: a block of 10 bytes yields at most 9
    // characters, one of 600 bytes at most 519.
    if (limit > 0)
        lstrcpynA(text, locked, static_cast<int>(limit));
    GlobalUnlock(block);
}

void AcknowledgeExecute(HWND server, HWND client, LPARAM lParam, UINT_PTR block)
{
    // The packed lParam of the request is reused where possible and passes to the client with the
    // message. If posting fails nobody receives it, so it is freed here.
    LPARAM ack = ReuseDDElParam(lParam, WM_DDE_EXECUTE, WM_DDE_ACK, DDE_ACK_POSITIVE, block);
    if (!PostMessageA(client, WM_DDE_ACK, reinterpret_cast<WPARAM>(server), ack))
        FreeDDElParam(WM_DDE_ACK, ack);
}

// Posted, not run at once: the box that enabled the window is still closing.
void AskForTurn(HWND window)
{
    PostMessageA(window, MSG_RUN_SHELL_REQUESTS, 0, 0);
}

void RunCommand(CWinApp& app, HWND window, const char* text)
{
    {
        CShellRequestQueue::RunScope running(app.m_shellRequests);
        if (!app.ExecuteShellCommand(text))
            TraceLine("Error: failed to execute DDE command '%s'.\n", text);
    }
    // Commands that arrived while this one ran take their turns after it.
    if (app.m_shellRequests.HasWaiting() && IsWindow(window))
        AskForTurn(window);
}
} // namespace

namespace ShellIntegration
{
void RegisterFileTypes(const std::vector<CDocTemplate*>& templates, bool full)
{
    std::string program = ProgramPath();
    // Numbering starts at 1 because icon 0 is the fallback. A template that RegisterTemplate skips
    // still uses up its number.
    UINT templateNumber = 1;
    for (const CDocTemplate* docTemplate : templates)
        RegisterTemplate(*docTemplate, templateNumber++, program, full);
}

void UnregisterFileTypes(const std::vector<CDocTemplate*>& templates)
{
    for (const CDocTemplate* docTemplate : templates)
        UnregisterTemplate(*docTemplate);
}

bool ParseShellCommand(const char* command, CCommandLineInfo& request)
{
    // Stays StartDde on failure; the real command is stored only once its fields have been read,
    // though some names may be filled by then.
    request.m_nStartupCommand = StartupCommand::StartDde;
    const CommandForm* form = command ? MatchCommandForm(command) : nullptr;
    if (!form)
        return false;
    const char* rest = command + strlen(form->prefix);
    // An empty name would open the current folder: nothing the shell means.
    if (!TakeField(rest, request.m_strFile) || request.m_strFile.empty())
        return false;
    if (form->command == StartupCommand::StartPrintTo &&
        !(TakeNextField(rest, request.m_strPrinter) && TakeNextField(rest, request.m_strDriver) &&
          TakeNextField(rest, request.m_strPort)))
        return false;
    request.m_nStartupCommand = form->command;
    return true;
}

bool ExecuteShellCommand(const char* command)
{
    CCommandLineInfo request;
    CWinApp* app = CWinApp::Current();
    if (!ParseShellCommand(command, request) || !app || !app->m_pMainWnd)
        return false;
    // Declared after request, so it is destroyed first and m_pShellRequest is cleared before the
    // object it points to goes away.
    ShellRequestScope scope(*app, request);
    if (request.m_nStartupCommand == StartupCommand::StartOpen)
        return OpenForUser(*app, request);
    return PrintForShell(*app, request);
}

LRESULT HandleDdeInitiate(CFrameWnd* frame, WPARAM wParam, LPARAM lParam)
{
    CWinApp* app = CWinApp::Current();
    if (!app || !SameAtom(LOWORD(lParam), app->m_atomAppName) ||
        !SameAtom(HIWORD(lParam), app->m_atomTopic))
        return 0;
    // Added before the message goes out, because the client may delete its references while
    // handling it.
    AddAtomReference(app->m_atomAppName);
    AddAtomReference(app->m_atomTopic);
    // A client that stops answering must not freeze the program.
    SendMessageTimeoutA(reinterpret_cast<HWND>(wParam), WM_DDE_ACK,
                        reinterpret_cast<WPARAM>(frame->m_hWnd),
                        MAKELPARAM(app->m_atomAppName, app->m_atomTopic), SMTO_ABORTIFHUNG,
                        DDE_ACK_TIMEOUT_MS, nullptr);
    return 0;
}

LRESULT HandleDdeExecute(CFrameWnd* frame, WPARAM wParam, LPARAM lParam)
{
    UINT_PTR unused = 0;
    UINT_PTR block = 0;
    UnpackDDElParam(WM_DDE_EXECUTE, lParam, &unused, &block);
    char text[DDE_COMMAND_BUFFER];
    CopyCommandText(reinterpret_cast<HGLOBAL>(block), text);
    // Acknowledged before it runs: a print start may end the program.
    HWND window = frame->m_hWnd;
    AcknowledgeExecute(window, reinterpret_cast<HWND>(wParam), lParam, block);
    CWinApp* app = CWinApp::Current();
    if (!app)
        return 0;
    if (app->m_shellRequests.MustWait(window))
    {
        TraceLine("DDE command '%s' kept until the window is enabled.\n", text);
        app->m_shellRequests.Keep(text);
        return 0;
    }
    RunCommand(*app, window, text);
    return 0;
}

void HandleWindowEnabled(CFrameWnd* frame)
{
    CWinApp* app = CWinApp::Current();
    if (app && app->m_shellRequests.HasWaiting())
        AskForTurn(frame->m_hWnd);
}

LRESULT HandleShellRequestTurn(CFrameWnd* frame, WPARAM, LPARAM)
{
    CWinApp* app = CWinApp::Current();
    if (!app)
        return 0;
    if (std::optional<std::string> next = app->m_shellRequests.TakeNext(frame->m_hWnd))
        RunCommand(*app, frame->m_hWnd, next->c_str());
    return 0;
}

LRESULT HandleDdeTerminate(CFrameWnd* frame, WPARAM wParam, LPARAM lParam)
{
    // Answers the end of the conversation with the same message, now with this window as the
    // sender.
    PostMessageA(reinterpret_cast<HWND>(wParam), WM_DDE_TERMINATE,
                 reinterpret_cast<WPARAM>(frame->m_hWnd), lParam);
    return 0;
}

LRESULT HandleDroppedFiles(CFrameWnd* frame, WPARAM wParam, LPARAM)
{
    auto drop = reinterpret_cast<HDROP>(wParam);
    // Given back to the shell whatever happens while its files open.
    const OwnedDrop finishing(drop);
    SetActiveWindow(frame->m_hWnd);
    CWinApp* app = CWinApp::Current();
    UINT count = drop ? DragQueryFileA(drop, DROP_COUNT_QUERY, nullptr, 0) : 0;
    for (UINT i = 0; i < count && app; ++i)
    {
        // Sized to the name: a name cut to a buffer would be another file's.
        std::string path(DragQueryFileA(drop, i, nullptr, 0) + 1, '\0');
        if (DragQueryFileA(drop, i, path.data(), static_cast<UINT>(path.size())))
            app->OpenDocumentByPath(path.c_str());
    }
    return 0;
}
} // namespace ShellIntegration
