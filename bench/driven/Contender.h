#pragma once
// One program of the driven benchmark (Quillpad.exe, the floor bench_floor.exe
// or Wine's notepad) started and worked from outside with the end-to-end
// driver, the way a user works it: its menu commands (found by their texts
// in its menu bar), its dialogs and keys. Each timed step runs from the input
// until the program is idle again (`QuillpadDriver::waitUntilIdle`): nothing
// waits in its queue, its paints and its idle work are done.

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "Driver.h"

struct ContenderKind
{
    std::string name; // as the table names it
    std::string exe;
    std::vector<std::string> arguments; // before the files of a start
    // Menu paths of the jobs asked of it; empty where it has no such command.
    std::string openPath;
    std::string savePath;
    std::string closePath;
    std::string newWindowPath;
    std::string findPath;
    std::string replacePath;
    bool answersFoundWithSelection = true;
    // Emptied before each start: texts a killed round kept aside would make the
    // next start ask about them.
    std::string keptTextsFolder;
};

struct MemoryFigures
{
    double workingSetMb = 0;
    double privateMb = 0;
};

class Contender
{
public:
    explicit Contender(const ContenderKind& kind);

    const ContenderKind& Kind() const { return m_kind; }
    e2e::QuillpadDriver& Driver() { return *m_driver; }

    // Milliseconds from the start of the process until its main window shows
    // and it is idle; the program keeps running.
    double StartToIdle(const std::vector<std::string>& files = {});
    // Starts it (untimed) and reads the command ids of its menu bar.
    void Start(const std::vector<std::string>& files = {});
    void End();

    UINT Command(const std::string& menuPath) const;
    bool Has(const std::string& menuPath) const { return !menuPath.empty() && Command(menuPath); }
    // Posts the command (as choosing the menu item does) and waits until idle;
    // milliseconds.
    double CommandToIdle(const std::string& menuPath);
    void CommandNoWait(const std::string& menuPath);
    // Opens the file through the Open dialog; milliseconds from its OK until idle.
    double OpenThroughDialog(const std::string& path);
    // A key pressed and released in the active document's control, to idle.
    double KeyToIdle(UINT virtualKey);
    void WaitUntilIdle(DWORD timeout = e2e::kDefaultTimeout);

    // The edit control of the active document.
    HWND Edit();
    size_t DocumentCount();
    MemoryFigures Memory();

private:
    ContenderKind m_kind;
    std::unique_ptr<e2e::QuillpadDriver> m_driver;
    e2e::MenuBar m_menu;
};

// Text length of a control of another process; its text; its selection.
size_t TextLengthOf(HWND edit);
std::string TextOf(HWND edit);
std::string FirstCharactersOf(HWND edit, size_t count);
std::pair<DWORD, DWORD> SelectionOf(HWND edit);
// Removes what the program kept aside of earlier, killed rounds.
void EmptyKeptTexts(const ContenderKind& kind);
