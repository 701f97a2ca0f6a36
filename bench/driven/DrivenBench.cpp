// What a user waits for, measured from outside: Quillpad.exe, its floors
// (bench_floor.exe, the platform doing the same job with nothing around it)
// and Wine's notepad, each started as its own process and worked through its
// menus, dialogs and keys with the end-to-end driver. Every step runs from the
// input until the program is idle again. Rounds are interleaved (each
// contender once in turn, round after round); each figure is the median (and
// the minimum) of the samples: one a round, seven keys a round in the idle
// row. Every round proves its work (the file's bytes, the whole text in the
// view, the match selected, no match left) and a round that did not do its work
// stops the benchmark with a message.
//
// Run it with bench/run. Arguments: the report file, the number of rounds, the
// rows to run (any of startup,open,dialog,save,typing,idle,memory,find,print;
// empty: all), the numbers of windows of the typing row (default 1), and the
// name of the display driver for the report.

#include <windows.h>

#include <dlgs.h>
#include <commdlg.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/BenchTexts.h"
#include "bench/driven/Contender.h"
#include "bench/floor/FloorFiles.h"

namespace
{
// Used by the memory row and the larger idle rows. The memory labels spell out "ten" and "9", so a
// change here has to be carried into those texts.
constexpr int DOCUMENTS_FOR_MEMORY = 10;
// The typing and idle rows' differences are about a millisecond, under what the
// machine's load moves one key by: a round gives each contender this many keys,
// in turn key by key, and every key is a sample.
constexpr int KEYS_PER_ROUND = 7;
// Has to be absent from the generated words: the row without a match searches for it, and FindText
// plants it as the single match.
constexpr const char* FOUND = "zebra";
constexpr size_t FOUND_FROM_END = 200;
constexpr DWORD LONG_TIMEOUT_MS = 5 * 60 * 1000;
// Handed to the program as a bare name and read back by PrintOnce under the folder given to spawn,
// so both have to mean the same place.
constexpr const char* PRINT_FILE = "quillpad-bench-print.ps";
constexpr const char* PRINT_DRIVER = "wineps.drv";
// The colon matters: it keeps a "%%Pages:" line, which carries the total, from being counted as a
// page.
constexpr const char* PAGE_MARK = "%%Page:";

BenchArguments g_arguments;
// A reference, not a copy: main fills g_arguments only after this is bound, and the rows still see
// the file chosen there.
FILE*& g_report = g_arguments.report;

bool Wanted(const char* row)
{
    return g_arguments.Wanted(row);
}

// Derives from std::runtime_error so that the handler in main catches it and writes its text into
// the report.
class BenchFailure : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A round that did not do its work ends the benchmark.
void Prove(bool done, const std::string& contender, const std::string& what)
{
    // The caller builds the message even when the check passes, so calls belong after the elapsed
    // time has been taken.
    if (!done)
        throw BenchFailure(contender + ": " + what);
}

std::string FolderOfThisProgram()
{
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder = path;
    // Keeps the trailing backslash, so a file name can be appended directly: "C:\b\bench.exe"
    // becomes "C:\b\". Without a backslash, npos + 1 wraps to 0 and the folder is empty.
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

// Sharing for writing lets the file be read while a program still holds it open for writing. A
// file that cannot be opened gives an empty string, just like an empty file; the callers' proofs
// on content or page count then fail.
std::string ReadFileBytes(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    std::string bytes(GetFileSize(file, nullptr), '\0');
    DWORD read = 0;
    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(file);
    // Only the bytes that were really read count, even if the size asked for beforehand was
    // larger.
    bytes.resize(read);
    return bytes;
}

// The name becomes part of the path in the temporary folder, so files that have to exist side by
// side need different names; a repeated name means the same file written again.
std::string SampleFile(const std::string& name, const std::string& text)
{
    std::string path = TempPath("quillpad-bench-" + name + ".txt");
    if (!WriteBytes(path, text))
        throw BenchFailure("cannot write " + path);
    return path;
}

struct Kinds
{
    ContenderKind quillpad;
    ContenderKind floor;
    ContenderKind floorAsDocument; // the floor making its windows as the program does
    ContenderKind notepad;
};

// Each program's name, file, and the menu paths of the jobs it can do.
ContenderKind Kind(const std::string& name, const std::string& exe, const std::string& newWindow,
                   const std::string& find)
{
    ContenderKind kind;
    kind.name = name;
    kind.exe = exe;
    kind.openPath = "File/Open...";
    kind.savePath = "File/Save";
    kind.newWindowPath = newWindow;
    kind.findPath = find;
    return kind;
}

Kinds MakeKinds()
{
    const std::string folder = FolderOfThisProgram();
    Kinds kinds;
    // Quillpad.exe is expected one folder above this program, the floor right beside it.
    kinds.quillpad =
        Kind("Quillpad", folder + "..\\Quillpad.exe", "Window/New Window", "Edit/Find...");
    kinds.quillpad.closePath = "File/Close";
    kinds.quillpad.replacePath = "Edit/Replace...";
    char appData[MAX_PATH] = "";
    GetEnvironmentVariableA("LOCALAPPDATA", appData, MAX_PATH);
    // Quillpad is the only kind with such a folder; for the others it stays empty and
    // EmptyKeptTexts does nothing.
    kinds.quillpad.keptTextsFolder = std::string(appData) + "\\Quillpad\\Recovery";
    kinds.floor = Kind("floor", folder + "bench_floor.exe", "Window/New Window", "");
    kinds.floor.replacePath = "Edit/Replace...";
    // Copied after the floor's paths are complete, so the two kinds differ only in the name shown
    // in messages and in the argument that goes before the files.
    kinds.floorAsDocument = kinds.floor;
    kinds.floorAsDocument.name = "floor made as the document window";
    kinds.floorAsDocument.arguments = {FLOOR_AS_DOCUMENT_WINDOW};
    kinds.notepad = Kind("notepad", "notepad.exe", "", "Search/Search...");
    // Makes FindNextOnce wait for a message box when no match is expected.
    kinds.notepad.answersFoundWithSelection = false;
    return kinds;
}

// The contenders of a row, each with its samples in the row.
struct Entry
{
    // Holds the process driver through a unique_ptr, so an entry can be moved but not copied.
    Contender contender;
    // Points into a TableRow owned by the row function; that row has to outlive the entries and
    // stay where it is.
    Samples* samples;
};

// The order is Quillpad, floor, then notepad if asked for. RowOpenThroughDialog inserts at index 2
// and so depends on it.
std::vector<Entry> EntriesFor(const Kinds& kinds, TableRow& row, bool withNotepad)
{
    std::vector<Entry> entries;
    entries.push_back({Contender(kinds.quillpad), &row.quillpad});
    entries.push_back({Contender(kinds.floor), &row.floor});
    if (withNotepad)
        entries.push_back({Contender(kinds.notepad), &row.notepad});
    return entries;
}

// Compares the length only, which is cheap enough to do after each sample; what the text says is
// not checked here.
void ProveWholeText(Contender& contender, size_t size)
{
    size_t length = TextLengthOf(contender.Edit());
    Prove(length == size, contender.Kind().name,
          "the view holds " + std::to_string(length) + " of " + std::to_string(size) + " bytes");
}

// Each file through the Open dialog (the program takes one file on its command
// line); each proves its whole text and one more document window.
void OpenEach(Contender& contender, const std::vector<std::string>& files, size_t size)
{
    for (const std::string& file : files)
    {
        // Counted afresh for each file, so the proof asks for exactly one more window than just
        // before, whatever was open at the start.
        size_t before = contender.DocumentCount();
        contender.OpenThroughDialog(file);
        ProveWholeText(contender, size);
        Prove(contender.DocumentCount() == before + 1, contender.Kind().name,
              "opened no new document window for " + file);
    }
}

// A row without samples on either side fails instead of comparing nothing. With a floor median of
// 200 ms and a ratio of 1.1, 215 ms passes and 225 ms does not.
bool AtMost(const TableRow& row, double ratio)
{
    return !row.quillpad.Empty() && !row.floor.Empty() &&
           row.quillpad.Median() <= ratio * row.floor.Median();
}

// Strictly faster: equal medians do not count, and neither does a row that notepad took no part
// in.
bool FasterThanNotepad(const TableRow& row)
{
    return !row.quillpad.Empty() && !row.notepad.Empty() &&
           row.quillpad.Median() < row.notepad.Median();
}

// Shows each contender's latest sample only; in rows with several keys a round that is the last
// key. The flush makes progress visible while a long run goes on.
void Log(const char* row, int round, const std::vector<Entry>& entries)
{
    std::printf("%s round %d:", row, round + 1);
    for (const Entry& entry : entries)
        if (!entry.samples->Empty())
            std::printf(" %s %.1f", entry.contender.Kind().name.c_str(),
                        entry.samples->values.back());
    std::printf("\n");
    std::fflush(stdout);
}

// ---- rows that start a process a round ----

// Each round starts each contender with the files and times its start to idle.
void MeasureStarts(const Kinds& kinds, TableRow& row, bool withNotepad, int rounds,
                   const std::vector<std::string>& files, size_t size)
{
    std::vector<Entry> entries = EntriesFor(kinds, row, withNotepad);
    for (Entry& entry : entries)
    {
        entry.contender.StartToIdle(files); // warms the file cache and the session alike
        entry.contender.End();
    }
    for (int round = 0; round < rounds; ++round)
    {
        for (Entry& entry : entries)
        {
            double elapsed = entry.contender.StartToIdle(files);
            // Zero means a start without a file, where there is no text to check.
            if (size)
                ProveWholeText(entry.contender, size);
            // Added only after the proof, so a start that showed the wrong text leaves no sample
            // behind.
            entry.samples->Add(elapsed);
            entry.contender.End();
        }
        Log(row.measure.c_str(), round, entries);
    }
}

void RowStartup(const Kinds& kinds, int rounds)
{
    TableRow row("start-up to idle");
    row.floorName = "bare MDI frame, bars, empty document window";
    row.goal = "<= 1.1x floor";
    // No files and size 0: the contenders start with nothing to load, and the text proof is
    // skipped.
    MeasureStarts(kinds, row, true, rounds, {}, 0);
    row.verdict = Verdict(AtMost(row, 1.1));
    PrintTableRow(g_report, row);
}

void RowOpenByArgument(const Kinds& kinds, int rounds)
{
    const std::string lines = LinesText();
    TableRow row("start with 1 MB of lines as argument, text shown, to idle");
    row.floorName = "the frame with the file in its document window";
    row.goal = "<= 1.1x floor, faster than notepad";
    // The size handed over is that of the very text written to the file, which the view then has
    // to hold in full.
    MeasureStarts(kinds, row, true, rounds, {SampleFile("lines", lines)}, lines.size());
    // Both halves of the goal have to hold; missing the floor's limit fails the row even when
    // notepad is slower.
    row.verdict = Verdict(AtMost(row, 1.1) && FasterThanNotepad(row));
    PrintTableRow(g_report, row);

    // A window's text ends at the first zero byte, so only text without zeros can pass the length
    // proof in full.
    const std::string random = RandomText();
    TableRow randomRow("start with 1 MB of random non-zero bytes as argument, to idle");
    randomRow.floorName = "the same frame and file";
    randomRow.goal = "<= 1.1x floor";
    // Leaves notepad out, so the goal and verdict of this row name the floor alone.
    MeasureStarts(kinds, randomRow, false, rounds, {SampleFile("random", random)}, random.size());
    randomRow.verdict = Verdict(AtMost(randomRow, 1.1));
    PrintTableRow(g_report, randomRow);
}

// Subtracting the first reading removes the cost of the program itself. With 20 MB for one
// document and 47 MB for ten, the nine added documents cost 27 / 9 = 3 MB each.
double MemoryPerDocument(const MemoryFigures& one, const MemoryFigures& ten, bool workingSet)
{
    double a = workingSet ? one.workingSetMb : one.privateMb;
    double b = workingSet ? ten.workingSetMb : ten.privateMb;
    return (b - a) / (DOCUMENTS_FOR_MEMORY - 1);
}

void RowMemory(const Kinds& kinds, int rounds)
{
    const std::string lines = LinesText();
    std::vector<std::string> files;
    // Different paths with identical text, so each added document carries the same load and the
    // difference can be divided evenly.
    for (int i = 0; i < DOCUMENTS_FOR_MEMORY; ++i)
        files.push_back(SampleFile("memory-" + std::to_string(i), lines));
    TableRow workingSet("working set per 1 MB document: (ten - one) / 9");
    workingSet.unit = "MB";
    workingSet.floorName = "a bare EDIT per document";
    workingSet.goal = "<= 1.1x floor";
    TableRow privateBytes("private bytes per 1 MB document: (ten - one) / 9");
    privateBytes.unit = "MB";
    privateBytes.floorName = "the same";
    privateBytes.goal = "<= 1.1x floor";
    TableRow total("working set with ten 1 MB documents (and the empty first one)");
    total.unit = "MB";
    total.floorName = "the floor with ten";
    // The order matters: in the sample choices below index 0 means Quillpad and any other index
    // the floor.
    std::vector<ContenderKind> contenders = {kinds.quillpad, kinds.floor};
    for (int round = 0; round < rounds; ++round)
    {
        for (size_t c = 0; c < contenders.size(); ++c)
        {
            // A new process for each round, so memory kept from the documents of an earlier round
            // cannot enter the readings.
            Contender contender(contenders[c]);
            contender.Start();
            // The first reading is taken with one file open, the second after the other nine. The
            // window present from the start is in both, so it cancels out of the per-document
            // figures but stays in the total.
            OpenEach(contender, {files.front()}, lines.size());
            MemoryFigures one = contender.Memory();
            OpenEach(contender, std::vector<std::string>(files.begin() + 1, files.end()),
                     lines.size());
            MemoryFigures ten = contender.Memory();
            contender.End();
            (c ? workingSet.floor : workingSet.quillpad).Add(MemoryPerDocument(one, ten, true));
            (c ? privateBytes.floor : privateBytes.quillpad)
                .Add(MemoryPerDocument(one, ten, false));
            (c ? total.floor : total.quillpad).Add(ten.workingSetMb);
        }
        std::printf("memory round %d: Quillpad %.2f / %.2f MB, floor %.2f / %.2f MB\n", round + 1,
                    workingSet.quillpad.values.back(), privateBytes.quillpad.values.back(),
                    workingSet.floor.values.back(), privateBytes.floor.values.back());
    }
    // The total gets no verdict, since it has no goal; it is there for comparison only.
    workingSet.verdict = Verdict(AtMost(workingSet, 1.1));
    privateBytes.verdict = Verdict(AtMost(privateBytes, 1.1));
    PrintTableRow(g_report, workingSet);
    PrintTableRow(g_report, privateBytes);
    PrintTableRow(g_report, total);
}

// ---- rows that work running programs ----

void StartAll(std::vector<Entry>& entries, const std::vector<std::string>& files)
{
    // All contenders of such a row run side by side from here until EndAll. Start is used rather
    // than StartToIdle because the commands sent later need the menu ids.
    for (Entry& entry : entries)
        entry.contender.Start(files);
}

void EndAll(std::vector<Entry>& entries)
{
    for (Entry& entry : entries)
        entry.contender.End();
}

// Uses the Close command where the kind names one and the menu has it. Otherwise the document
// window itself is asked to close, as its close button would do; with no document window nothing
// happens.
void CloseActiveDocument(Contender& contender)
{
    if (contender.Has(contender.Kind().closePath))
        contender.CommandToIdle(contender.Kind().closePath);
    else if (HWND document = contender.Driver().activeDocumentWindow())
    {
        PostMessageA(document, WM_CLOSE, 0, 0);
        contender.WaitUntilIdle();
    }
}

// Beside the floor, a second reference for the same rounds of Quillpad: the
// floor making its document window with the platform steps the program's
// document window takes. It shows what of the row those steps cost.
void RowOpenThroughDialog(const Kinds& kinds, int rounds, size_t size, const char* label)
{
    // The text has to come out exactly size bytes long, because the proof in the rounds compares
    // with size and not with this string.
    const std::string text = LinesText(size);
    // The label keeps the files of the three sizes apart, as in "quillpad-bench-dialog-64 KB.txt".
    const std::string path = SampleFile(std::string("dialog-") + label, text);
    TableRow row(std::string("open ") + label +
                 " through the Open dialog, OK to text shown and idle");
    row.floorName = "a new maximized document window, the text as a block";
    row.goal = "<= 1.1x floor, faster than notepad";
    TableRow asDocument(row.measure + ", vs a floor made as the document window");
    asDocument.floorName = "the same window made hidden, brought to the top, shown maximized and "
                           "activated, each activation setting and drawing the menu, then shown "
                           "again and its caption set after the text";
    asDocument.goal = "<= 1.1x this floor";
    std::vector<Entry> entries = EntriesFor(kinds, row, true);
    // Goes between the floor and notepad and has to happen before StartAll, which starts whatever
    // is in the list. Its samples land in the second row, not in the main one.
    entries.insert(entries.begin() + 2, {Contender(kinds.floorAsDocument), &asDocument.floor});
    StartAll(entries, {});
    for (Entry& entry : entries)
    {
        entry.contender.OpenThroughDialog(path); // the dialog's first use loads its libraries
        CloseActiveDocument(entry.contender);
    }
    for (int round = 0; round < rounds; ++round)
    {
        for (Entry& entry : entries)
        {
            double elapsed = entry.contender.OpenThroughDialog(path);
            ProveWholeText(entry.contender, size);
            entry.samples->Add(elapsed);
            // Untimed, and done before the next contender's turn, so the windows opened by earlier
            // rounds do not pile up and slow the later ones.
            CloseActiveDocument(entry.contender);
        }
        Log(row.measure.c_str(), round, entries);
    }
    EndAll(entries);
    row.verdict = Verdict(AtMost(row, 1.1) && FasterThanNotepad(row));
    PrintTableRow(g_report, row);
    // The same Quillpad samples are judged against both floors. They are copied only now, because
    // the second row collected nothing but its floor's samples during the rounds.
    asDocument.quillpad = row.quillpad;
    asDocument.verdict = Verdict(AtMost(asDocument, 1.1));
    PrintTableRow(g_report, asDocument);
}

// Home, Delete and the letter: the first character of the text becomes the letter.
void ReplaceFirstCharacter(Contender& contender, char letter, double* typed)
{
    // Home reaches the start of the text only because the caret is already on the first line,
    // where the file opens and where this sequence leaves it. With the letter x, "abc" becomes
    // "xbc": the length stays the same, which the typing proof depends on.
    contender.KeyToIdle(VK_HOME);
    contender.KeyToIdle(VK_DELETE);
    // The virtual key of a letter is its capital in ASCII; with no Shift pressed, the key types
    // the small letter. Only this press is reported, not the two before it.
    double elapsed = contender.KeyToIdle(static_cast<UINT>(toupper(letter)));
    if (typed)
        *typed = elapsed;
}

// Rounds 0 to 25 give a to z and round 26 gives a again. Neighbouring rounds always differ, so the
// result of the previous round cannot pass for the new one.
char RoundLetter(int round)
{
    return static_cast<char>('a' + round % 26);
}

void RowSave(const Kinds& kinds, int rounds)
{
    std::string text = LinesText();
    TableRow row("save 1 MB, command to new bytes on disk and idle");
    row.floorName = "record, flushed copy beside, rewrite in place, flush; copy and record removed";
    row.goal = "<= 1.5x floor";
    std::vector<Entry> entries = EntriesFor(kinds, row, true);
    // One file for each contender, in the order of the entries: all of them run at once, and each
    // saves over its own file.
    std::vector<std::string> paths;
    for (Entry& entry : entries)
    {
        paths.push_back(SampleFile("save-" + entry.contender.Kind().name, text));
        entry.contender.Start({paths.back()});
    }
    for (int round = 0; round < rounds; ++round)
    {
        // This string is also the expected file content. It changes once a round, before any
        // contender types, so all are held to the same bytes.
        text[0] = RoundLetter(round);
        for (size_t e = 0; e < entries.size(); ++e)
        {
            Contender& contender = entries[e].contender;
            ReplaceFirstCharacter(contender, text[0], nullptr);
            double elapsed = contender.CommandToIdle(contender.Kind().savePath);
            // Read after the clock has stopped and compared in full; the failure message quotes
            // just the size and the first eight bytes.
            const std::string saved = ReadFileBytes(paths[e]);
            Prove(saved == text, contender.Kind().name,
                  "after Save the file holds " + std::to_string(saved.size()) +
                      " bytes beginning \"" + saved.substr(0, 8) + "\", not the new text");
            entries[e].samples->Add(elapsed);
        }
        Log("save", round, entries);
    }
    EndAll(entries);
    row.verdict = Verdict(AtMost(row, 1.5));
    PrintTableRow(g_report, row);
}

void RowTyping(const Kinds& kinds, int rounds, int windows)
{
    const std::string text = LinesText();
    const std::string path = SampleFile("typing", text);
    TableRow row("one typed character in 1 MB to idle, " + std::to_string(windows) +
                 (windows == 1 ? " window" : " windows of the document"));
    row.floorName = windows == 1 ? "a bare EDIT holding the text"
                                 : "that many bare EDITs, each given the text as a block and "
                                   "the same keys";
    row.goal = "<= 1.1x floor";
    // Notepad takes part only with a single window, since its kind has no path for New Window.
    std::vector<Entry> entries = EntriesFor(kinds, row, windows == 1);
    StartAll(entries, {path});
    // Counts from 1 because the start itself already gave the first window.
    for (Entry& entry : entries)
        for (int w = 1; w < windows; ++w)
            entry.contender.CommandToIdle(entry.contender.Kind().newWindowPath);
    for (int round = 0; round < rounds; ++round)
    {
        for (int press = 0; press < KEYS_PER_ROUND; ++press)
        {
            // Numbers the keys on through the rounds, so the letter changes with each press, also
            // from one round to the next. Round 1, press 2 is key 1 * 7 + 2 = 9, the letter j.
            char letter = RoundLetter(round * KEYS_PER_ROUND + press);
            for (Entry& entry : entries)
            {
                Contender& contender = entry.contender;
                double elapsed = 0;
                ReplaceFirstCharacter(contender, letter, &elapsed);
                HWND edit = contender.Edit();
                // The first character shows that the letter arrived, the unchanged length that
                // exactly one character was replaced, and the window count that no window was lost
                // or added on the way.
                Prove(FirstCharactersOf(edit, 1) == std::string(1, letter) &&
                          TextLengthOf(edit) == text.size() &&
                          contender.DocumentCount() == static_cast<size_t>(windows),
                      contender.Kind().name, "the typed character is not in the text");
                entry.samples->Add(elapsed);
            }
        }
        Log(row.measure.c_str(), round, entries);
    }
    EndAll(entries);
    row.verdict = Verdict(AtMost(row, 1.1));
    PrintTableRow(g_report, row);
}

// The keys of the idle rows: one that changes nothing, one that moves the caret.
struct IdleKey
{
    UINT virtualKey;
    const char* what;
    // Tells RowIdlePass whether to record the caret and to insist that it moves with each press.
    bool movesCaret;
};
constexpr IdleKey KEY_CHANGING_NOTHING = {VK_SHIFT, "a key that changes nothing (Shift)", false};
constexpr IdleKey KEY_MOVING_THE_CARET = {VK_RIGHT, "a key that moves the caret (Right)", true};

DWORD CaretOf(Contender& contender)
{
    // With nothing selected, start and end are the same position, so the end serves as the caret.
    return SelectionOf(contender.Edit()).second;
}

// The same key in Quillpad and in the floor: the difference is the idle pass
// with its update handlers.
void RowIdlePass(const Kinds& kinds, int rounds, int documents, double allowanceMs,
                 const IdleKey& key)
{
    const std::string text = LinesText();
    std::vector<std::string> files;
    for (int i = 0; i < documents; ++i)
        files.push_back(SampleFile("idle-" + std::to_string(i), text));
    TableRow row(std::string(key.what) + " to idle, " + std::to_string(documents) +
                 " 1 MB document" + (documents == 1 ? "" : "s"));
    row.floorName = "the bare frame with the same bars and documents";
    char goal[64];
    // Printed without decimals: 1.0 becomes "<= floor + 1 ms". A fractional allowance would be
    // rounded in the goal while the verdict went on using the exact value.
    std::snprintf(goal, sizeof goal, "<= floor + %.0f ms", allowanceMs);
    row.goal = goal;
    std::vector<Entry> entries = EntriesFor(kinds, row, false);
    // One file comes with the start and the rest through the dialog. The keys go to whichever
    // document is active afterwards; with a single document the remaining list is empty and
    // OpenEach does nothing.
    StartAll(entries, {files.front()});
    // The last known caret of each contender, in the order of the entries; for a key that leaves
    // the caret alone the values stay 0 and are not read.
    std::vector<DWORD> carets;
    for (Entry& entry : entries)
    {
        OpenEach(entry.contender, std::vector<std::string>(files.begin() + 1, files.end()),
                 text.size());
        carets.push_back(key.movesCaret ? CaretOf(entry.contender) : 0);
    }
    for (int round = 0; round < rounds; ++round)
    {
        for (int press = 0; press < KEYS_PER_ROUND; ++press)
            for (size_t i = 0; i < entries.size(); ++i)
            {
                Contender& contender = entries[i].contender;
                double elapsed = contender.KeyToIdle(key.virtualKey);
                ProveWholeText(contender, text.size());
                Prove(contender.DocumentCount() == files.size(), contender.Kind().name,
                      "the key changed the number of document windows");
                if (key.movesCaret)
                {
                    const DWORD caret = CaretOf(contender);
                    // Each press has to go further than the one before, so the text must be longer
                    // than all presses of the run together.
                    Prove(caret > carets[i], contender.Kind().name,
                          "the key did not move the caret");
                    // Kept for the next press, which is then compared with this position and not
                    // with the one at the start.
                    carets[i] = caret;
                }
                entries[i].samples->Add(elapsed);
            }
        Log(row.measure.c_str(), round, entries);
    }
    EndAll(entries);
    char verdict[64];
    // A difference in milliseconds and not a ratio, because the goal is an allowance on top of the
    // floor. Medians of 5.3 and 4.1 ms give "+1.2 ms", which misses an allowance of 1 ms.
    double extra = row.quillpad.Median() - row.floor.Median();
    std::snprintf(verdict, sizeof verdict, "%+.1f ms, %s", extra,
                  Verdict(extra <= allowanceMs).c_str());
    row.verdict = verdict;
    PrintTableRow(g_report, row);
}

// ---- find and replace ----

std::string FindText(size_t& foundAt)
{
    std::string text = WordsText(MATCHES, NEEDLE);
    foundAt = text.size() - FOUND_FROM_END;
    // Moves on until the five characters to be overwritten hold no line break, so the line
    // structure survives. With a break at offsets 3 and 4 from the starting point, the word is
    // placed at offset 5.
    while (text.substr(foundAt, strlen(FOUND)).find_first_of("\r\n") != std::string::npos)
        ++foundAt;
    // Overwrites as many characters as it inserts, so the size of the text does not change.
    text.replace(foundAt, strlen(FOUND), FOUND);
    return text;
}

void SetBox(HWND dialog, int id, const char* text)
{
    DWORD_PTR result = 0;
    SendMessageTimeoutA(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text),
                        SMTO_NORMAL, e2e::kDefaultTimeout, &result);
}

// Returns only when the dialog is up and the program idle again, so the cost of opening it stays
// out of the searches that follow. The handle is used for as long as the dialog remains open.
HWND OpenSearchDialog(Contender& contender, const std::string& menuPath)
{
    contender.CommandNoWait(menuPath);
    HWND dialog = contender.Driver().waitForDialog();
    contender.WaitUntilIdle();
    return dialog;
}

// notepad answers a search without a match with a box; Quillpad beeps.
HWND BoxBeside(Contender& contender, HWND dialog)
{
    // Null means that no second dialog is open yet; FindNextOnce keeps asking until that changes.
    for (HWND open : contender.Driver().dialogs())
        if (open != dialog)
            return open;
    return nullptr;
}

// One Find Next from the start of the text: to idle, or for notepad without a
// match until its box shows (then answered, untimed). The selection proves it.
double FindNextOnce(Contender& contender, HWND dialog, std::pair<DWORD, DWORD> expected)
{
    HWND edit = contender.Edit();
    // Puts the caret back at the start, so each search covers the same stretch of text. It also
    // leaves the selection 0-0, which is what a search without a match has to find unchanged.
    SendMessageA(edit, EM_SETSEL, 0, 0);
    contender.WaitUntilIdle();
    // An expected end of 0 stands for no match, since a real match ends after at least one
    // character. Only then, and only for a kind that answers with a box, is a box awaited.
    const bool box = expected.second == 0 && !contender.Kind().answersFoundWithSelection;
    double start = NowMs();
    // In the platform's find dialog, IDOK is the Find Next button.
    contender.Driver().clickButton(dialog, IDOK);
    HWND shown = nullptr;
    if (box)
        contender.Driver().waitUntil("the no-match box", [&]
                                     { return (shown = BoxBeside(contender, dialog)) != nullptr; });
    else
        contender.WaitUntilIdle();
    double elapsed = NowMs() - start;
    // The box has to be answered before the next round, as it would stand in the way of the next
    // search.
    if (shown)
        contender.Driver().pressButton(shown, IDOK);
    auto selection = SelectionOf(edit);
    Prove(selection == expected, contender.Kind().name,
          "Find Next selected " + std::to_string(selection.first) + "-" +
              std::to_string(selection.second) + ", not " + std::to_string(expected.first) + "-" +
              std::to_string(expected.second));
    return elapsed;
}

// Without a match ("zebra" absent), or to the one match 200 bytes before the end.
void RowFindNext(const Kinds& kinds, int rounds, bool withMatch)
{
    // Stays 0 when there is no match, which makes the expected selection 0-0. With a match at 1000
    // the expected selection is 1000-1005, the five letters of the word.
    size_t foundAt = 0;
    const std::string text = withMatch ? FindText(foundAt) : WordsText(MATCHES, NEEDLE);
    const std::string path = SampleFile(withMatch ? "find-match" : "find", text);
    TableRow row(withMatch ? "Find Next from the start to the one match 200 bytes before the end "
                             "of 1 MB, to idle"
                           : "Find Next without a match in 1 MB, to idle");
    if (!withMatch)
        row.goal = "<= 10 ms";
    const std::pair<DWORD, DWORD> expected = {
        static_cast<DWORD>(foundAt), static_cast<DWORD>(withMatch ? foundAt + strlen(FOUND) : 0)};
    // Built by hand instead of through EntriesFor, because the floor has no find command; the row
    // therefore shows no floor figures.
    std::vector<Entry> entries;
    entries.push_back({Contender(kinds.quillpad), &row.quillpad});
    entries.push_back({Contender(kinds.notepad), &row.notepad});
    std::vector<HWND> dialogs;
    for (Entry& entry : entries)
    {
        entry.contender.Start({path});
        // Opened once and kept for all rounds, at the same index as its entry, so the samples hold
        // the search alone.
        dialogs.push_back(OpenSearchDialog(entry.contender, entry.contender.Kind().findPath));
        // edt1 is the platform's id for the box with the text to search for.
        SetBox(dialogs.back(), edt1, FOUND);
    }
    for (int round = 0; round < rounds; ++round)
    {
        for (size_t e = 0; e < entries.size(); ++e)
            entries[e].samples->Add(FindNextOnce(entries[e].contender, dialogs[e], expected));
        Log(row.measure.c_str(), round, entries);
    }
    EndAll(entries);
    // Only the search without a match has a goal, a fixed time; the other row just reports its
    // figures.
    if (!withMatch)
        row.verdict = Verdict(!row.quillpad.Empty() && row.quillpad.Median() <= 10.0);
    PrintTableRow(g_report, row);
}

// Every window of the document shows the replaced text.
void ProveReplacedEverywhere(Contender& contender, size_t windows)
{
    std::vector<HWND> documents = contender.Driver().documentWindows();
    Prove(documents.size() == windows, contender.Kind().name,
          "shows " + std::to_string(documents.size()) + " windows of the document, not " +
              std::to_string(windows));
    for (HWND document : documents)
    {
        // Each window has its own edit control, so each is read separately; a window that missed
        // the update shows up here.
        const std::string after = TextOf(FindWindowExA(document, nullptr, "Edit", nullptr));
        // Counting both ways only works while the replacement does not contain the needle and does
        // not occur in the text beforehand.
        Prove(Count(after, REPLACEMENT) == MATCHES && Count(after, NEEDLE) == 0,
              contender.Kind().name, "Replace All left matches or replaced too few in a window");
    }
}

// Replace All from the dialog's button, with the text in that many windows of
// its document, until every window is painted and the program is idle.
double ReplaceAllOnce(Contender& contender, const std::string& path, int windows)
{
    // Each round needs a new process: after one Replace All no match is left in the window, while
    // the file on disk, which is not saved, still has them all.
    contender.Start({path});
    for (int w = 1; w < windows; ++w)
        contender.CommandToIdle(contender.Kind().newWindowPath);
    HWND dialog = OpenSearchDialog(contender, contender.Kind().replacePath);
    SetBox(dialog, edt1, NEEDLE);
    // edt2 is the box for the replacement in the platform's replace dialog, and psh2, clicked
    // below, is its Replace All button.
    SetBox(dialog, edt2, REPLACEMENT);
    // Lets the dialog finish reacting to the filled boxes, so that work is not counted as part of
    // the replacement.
    contender.WaitUntilIdle();
    double start = NowMs();
    contender.Driver().clickButton(dialog, psh2);
    // Waits with the long limit, as the default one is meant for ordinary steps and not for
    // thousands of replacements.
    contender.WaitUntilIdle(LONG_TIMEOUT_MS);
    double elapsed = NowMs() - start;
    ProveReplacedEverywhere(contender, static_cast<size_t>(windows));
    // Ends the process with the changed text unsaved, which keeps the sample file fit for the next
    // round and contender.
    contender.End();
    return elapsed;
}

void RowReplaceAll(const Kinds& kinds, int rounds, int windows)
{
    const std::string path = SampleFile("replace", WordsText(MATCHES, NEEDLE));
    TableRow row(windows == 1
                     ? "Replace All, 10,000 matches in 1 MB, until the new text is "
                       "painted and idle"
                     : "Replace All, 10,000 matches in 1 MB shown in " + std::to_string(windows) +
                           " windows, until every window is painted and idle");
    row.floorName = windows == 1 ? "a bare EDIT given the replaced text as a new block"
                                 : "that many bare EDITs, each given the replaced text as a "
                                   "new block";
    row.goal = windows == 1 ? "<= 250 ms" : "<= 1.1x floor";
    std::vector<Entry> entries = EntriesFor(kinds, row, false);
    for (int round = 0; round < rounds; ++round)
    {
        for (Entry& entry : entries)
            entry.samples->Add(ReplaceAllOnce(entry.contender, path, windows));
        Log(row.measure.c_str(), round, entries);
    }
    // One window is held to a fixed 250 ms; with several windows the limit follows the floor,
    // whose work grows with their number as well.
    row.verdict = Verdict(windows == 1 ? !row.quillpad.Empty() && row.quillpad.Median() <= 250.0
                                       : AtMost(row, 1.1));
    PrintTableRow(g_report, row);
}

// ---- printing ----

// The printer the program would print on: the platform's default, as its dialog gives it.
std::string DefaultPrinter()
{
    PRINTDLGA dialog = {};
    dialog.lStructSize = sizeof dialog;
    // With this flag the platform returns the default printer at once, without showing a dialog.
    dialog.Flags = PD_RETURNDEFAULT;
    if (!PrintDlgA(&dialog))
        return "";
    std::string name;
    if (auto* names = static_cast<DEVNAMES*>(GlobalLock(dialog.hDevNames)))
    {
        // The structure holds offsets from its own start rather than pointers. The name has to be
        // copied while the block is locked, since it is freed below.
        name = reinterpret_cast<const char*>(names) + names->wDeviceOffset;
        GlobalUnlock(dialog.hDevNames);
    }
    // Both blocks were allocated for the caller, who has to free them.
    GlobalFree(dialog.hDevNames);
    GlobalFree(dialog.hDevMode);
    return name;
}

// One start with /pt, to its exit; the pages it left in the print file.
double PrintOnce(const ContenderKind& kind, const std::vector<std::string>& arguments,
                 const std::string& folder, size_t& pages)
{
    const std::string output = folder + PRINT_FILE;
    // Removes the file of an earlier run, so its pages cannot be counted when this run prints
    // nothing.
    DeleteFileA(output.c_str());
    EmptyKeptTexts(kind);
    // Uses the driver directly instead of a Contender, because this program ends by itself and is
    // never waited on for idleness or a window.
    e2e::QuillpadDriver program(kind.exe);
    double start = NowMs();
    program.spawn(arguments, folder);
    DWORD code = program.waitForExit(LONG_TIMEOUT_MS);
    double elapsed = NowMs() - start;
    // Counted after the clock has stopped and before the file is deleted again.
    pages = Count(ReadFileBytes(output), PAGE_MARK);
    DeleteFileA(output.c_str());
    // Both conditions are needed: a program can end with code 0 and still have printed nothing.
    Prove(code == 0 && pages > 0, kind.name,
          "/pt ended with " + std::to_string(code) + " and " + std::to_string(pages) +
              " pages in the print file");
    return elapsed;
}

void RowPrint(const Kinds& kinds, int rounds)
{
    TableRow row("/pt of 1 MB to a print file: start to exit");
    row.floorName = "a bare program printing the same pages (the printer's font, the whole "
                    "printable area)";
    const std::string printer = DefaultPrinter();
    // Without a default printer the row still appears in the report, with the reason in place of a
    // goal and no samples.
    if (printer.empty())
    {
        row.goal = "no printer: not measured";
        PrintTableRow(g_report, row);
        return;
    }
    // The order is fixed by the command line form of /pt: file, printer, driver, port. The port is
    // the print file here, so the output goes to disk.
    const std::vector<std::string> arguments = {"/pt", SampleFile("print", LinesText()), printer,
                                                PRINT_DRIVER, PRINT_FILE};
    const std::string folder = TempPath("");
    size_t pages = 0;
    for (int round = 0; round < rounds; ++round)
    {
        row.quillpad.Add(PrintOnce(kinds.quillpad, arguments, folder, pages));
        size_t floorPages = 0;
        row.floor.Add(PrintOnce(kinds.floor, arguments, folder, floorPages));
        // Times are comparable only if both programs print the same number of pages, so a
        // difference stops the benchmark.
        Prove(floorPages == pages, "floor",
              "printed " + std::to_string(floorPages) + " pages, Quillpad " +
                  std::to_string(pages));
        std::printf("print round %d: Quillpad %.1f ms, floor %.1f ms, %zu pages\n", round + 1,
                    row.quillpad.values.back(), row.floor.values.back(), pages);
        std::fflush(stdout);
    }
    // The page count is known only after printing, so it joins the label at the end, taken from
    // the last round.
    row.measure += " (" + std::to_string(pages) + " pages)";
    PrintTableRow(g_report, row);
}

// Reads a comma-separated list, where atoi stops at each comma. "1,4" gives 1 and 4; 0 or a word
// counts as 1, a trailing comma adds nothing, and an empty list gives the single value 1.
std::vector<int> WindowCounts(const char* list)
{
    std::vector<int> counts;
    for (const char* at = list; at && *at;)
    {
        counts.push_back(std::max(1, std::atoi(at)));
        at = std::strchr(at, ',');
        at = at ? at + 1 : nullptr;
    }
    return counts.empty() ? std::vector<int>{1} : counts;
}

// The rows run in the order written here, however they are listed in the argument.
void RunRows(const Kinds& kinds, int rounds, const std::vector<int>& windows)
{
    if (Wanted("startup"))
        RowStartup(kinds, rounds);
    if (Wanted("open"))
        RowOpenByArgument(kinds, rounds);
    if (Wanted("dialog"))
    {
        RowOpenThroughDialog(kinds, rounds, 64 * 1024, "64 KB");
        RowOpenThroughDialog(kinds, rounds, 256 * 1024, "256 KB");
        RowOpenThroughDialog(kinds, rounds, TEXT_LIMIT, "1 MB");
    }
    if (Wanted("save"))
        RowSave(kinds, rounds);
    if (Wanted("typing"))
        for (int count : windows)
            RowTyping(kinds, rounds, count);
    if (Wanted("idle"))
    {
        for (const IdleKey& key : {KEY_CHANGING_NOTHING, KEY_MOVING_THE_CARET})
        {
            // One document may cost 1 ms more than the floor, ten documents 2 ms.
            RowIdlePass(kinds, rounds, 1, 1.0, key);
            RowIdlePass(kinds, rounds, DOCUMENTS_FOR_MEMORY, 2.0, key);
        }
    }
    if (Wanted("memory"))
        RowMemory(kinds, rounds);
    if (Wanted("find"))
    {
        RowFindNext(kinds, rounds, false);
        RowFindNext(kinds, rounds, true);
        RowReplaceAll(kinds, rounds, 1);
        RowReplaceAll(kinds, rounds, 2);
    }
    if (Wanted("print"))
        RowPrint(kinds, rounds);
}
} // namespace

int main(int argc, char** argv)
{
    if (!ReadBenchArguments(argc, argv, g_arguments))
        return 1;
    const int rounds = g_arguments.rounds;
    // Arguments four and five are read here, and both may be left out.
    std::vector<int> windows = WindowCounts(argc > 4 ? argv[4] : "");
    const char* display = argc > 5 ? argv[5] : "";
    std::fprintf(g_report,
                 "Driven from outside (%s): %d interleaved rounds; median (minimum). Texts of "
                 "%u bytes (\"1 MB\") unless the row says otherwise.\n\n",
                 display, rounds, TEXT_LIMIT);
    // The heading has to come before the rows, as each row prints itself into the report when it
    // is done.
    PrintTableHeader(g_report);
    int status = 0;
    // The first failure skips all remaining rows, but those already printed stay in the report,
    // followed by the message. The exit status then tells the calling script.
    try
    {
        RunRows(MakeKinds(), rounds, windows);
        if (Wanted("find"))
            std::fprintf(g_report,
                         "\nnotepad has no Replace All row: Wine's notepad crashes in it.\n");
    }
    catch (const std::exception& e)
    {
        std::fprintf(g_report, "\nThe benchmark FAILED: %s\n", e.what());
        std::printf("the benchmark failed: %s\n", e.what());
        status = 1;
    }
    // The report can be standard output itself, which is not this program's to close.
    if (g_report != stdout)
        std::fclose(g_report);
    return status;
}
