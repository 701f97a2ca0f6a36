// Hostile input from outside, at random but repeatably: malformed DDE execute
// strings against one running instance, random command lines, and settings of
// every wrong type and size. Nothing may crash the program or stop it answering.
// Each case prints its seed and every failing input; QUILLPAD_FUZZ_SEED=<n>
// repeats a run. Counts are fixed and every wait is bounded, so a case ends by
// itself.

#include "DdeClient.h"
#include "E2eFixture.h"
#include "ScratchFolder.h"

#include "app/RegistryKey.h"

#include <dde.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace e2e
{
namespace
{

constexpr int kDdeCommands = 1000;
constexpr int kCommandLines = 1000;
// Shares of the command lines, each a case with a prefix of its own, side by side.
constexpr int kCommandLineShares = 2;
constexpr size_t kStartsAtOnce = 8;
constexpr DWORD kAnswerTimeout = 3000; // no acknowledgement or reply by then: hung
constexpr DWORD kJunkAckWait = 300;
constexpr DWORD kLifetime = 20000; // a started process that has not ended by then: hung
constexpr DWORD kQuietBeforeClose = 200;
constexpr DWORD kPoll = 10;
constexpr size_t kShownInput = 160;
constexpr int kDialogRounds = 10;

constexpr const char* kTxtKey = ".txt";

unsigned fuzzSeed()
{
    if (const char* given = std::getenv("QUILLPAD_FUZZ_SEED"))
        return static_cast<unsigned>(std::strtoul(given, nullptr, 10));
    return std::random_device()();
}

// An input as a reader can paste it back: control and high bytes escaped,
// long runs cut with their length.
std::string shown(const std::string& input)
{
    std::string text;
    for (unsigned char c : input.substr(0, kShownInput))
    {
        char escaped[8];
        if (c >= 0x20 && c < 0x7F && c != '\\')
            text += static_cast<char>(c);
        else
        {
            snprintf(escaped, sizeof escaped, "\\x%02X", c);
            text += escaped;
        }
    }
    if (input.size() > kShownInput)
        text += "... (" + std::to_string(input.size()) + " bytes)";
    return text;
}

struct Tally
{
    const char* what;
    unsigned seed;
    int tried = 0;
    int crashed = 0;
    int hung = 0;

    void crash(const std::string& input)
    {
        ++crashed;
        report("crashed", input);
    }
    void hang(const std::string& input)
    {
        ++hung;
        report("hung", input);
    }
    void report(const char* how, const std::string& input) const
    {
        ADD_FAILURE() << what << " " << how << " (seed " << seed << ") on: " << shown(input);
    }
    void print() const
    {
        printf("[fuzz] %s: seed %u, tried %d, crashed %d, hung %d\n", what, seed, tried, crashed,
               hung);
        fflush(stdout);
    }
};

bool crashCode(DWORD exitCode)
{
    return exitCode >= 0xC0000000;
}

// The inputs, all drawn from one seeded generator.
class Generator
{
public:
    Generator(unsigned seed, std::string folder) : m_rng(seed), m_folder(std::move(folder)) {}

    size_t below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(m_rng); }
    bool chance(int percent) { return below(100) < static_cast<size_t>(percent); }
    template <typename T> const T& pick(const std::vector<T>& from)
    {
        return from[below(from.size())];
    }

    size_t length()
    {
        static const std::vector<size_t> edges = {0,   1,   31,  32,  33,   259,  260,
                                                  261, 300, 330, 500, 1000, 2000, 4000};
        return chance(70) ? pick(edges) : below(4096);
    }

    std::string bytes(size_t count, bool printable)
    {
        std::string text(count, ' ');
        for (char& c : text)
            c = static_cast<char>(printable ? 0x20 + below(0x5F) : 1 + below(255));
        return text;
    }

    std::string text()
    {
        return chance(50) ? std::string(length(), 'P') : bytes(length(), chance(50));
    }

    // A file that is not there, or no file name at all: never one of the user's.
    std::string missingName()
    {
        static const std::vector<std::string> odd = {
            "", "\"", "NUL", "CON", "..", "\\", "*.txt", "?", "%1", "%s%s%n", "C:", "::", "a\"b"};
        switch (below(4))
        {
        case 0:
            return pick(odd);
        case 1:
            return m_folder + "\\missing " + bytes(1 + below(40), true);
        case 2:
            return m_folder + "\\" + std::string(length(), 'x') + ".txt";
        default:
            return bytes(1 + below(64), false);
        }
    }

    std::string printerName()
    {
        static const std::vector<std::string> names = {
            "", "PDF", "No Such Printer", "wineps.drv", "CUPS:PDF", "prn", "port"};
        return chance(40) ? pick(names) : text();
    }

    std::string ddeCommand(const std::vector<std::string>& openable)
    {
        static const std::vector<std::string> forms = {
            "[open(\"",    "[print(\"", "[printto(\"", "[OPEN(\"",    "[open(", "[printto(",
            "[print(\"\"", "",          "[",           "[open(\"\")]"};
        static const std::vector<std::string> separators = {"\",\"", "\",\"", "\",", ",\"", "\"\""};
        static const std::vector<std::string> ends = {"\")]", "\")]", "\")", "", "\"", ")]"};
        std::string form = pick(forms);
        std::string command = form;
        bool opens = form == "[open(\"";
        command += opens && chance(30) ? pick(openable) : missingName();
        if (form == "[printto(\"" || chance(10))
            for (size_t fields = 1 + below(5); fields > 0; --fields)
                command += pick(separators) + printerName();
        command += pick(ends);
        if (chance(10))
            command += text();
        if (chance(5))
            command.insert(below(command.size() + 1), 1, '\0');
        return command;
    }

    // A small number: no block of any process has it, so the platform, which
    // copies a block's bytes across, cannot read memory through it on the way.
    LPARAM junkParameter() { return static_cast<LPARAM>(1 + below(0xFFFF)); }

    std::vector<std::string> commandLine()
    {
        static const std::vector<std::string> flags = {
            "/p",  "/pt", "/dde", "/Unregister", "/unregserver", "/Embedding", "/Automation",
            "-pt", "-p",  "-",    "/",           "/P",           "--",         "/x"};
        std::vector<std::string> args;
        for (size_t count = below(6); count > 0; --count)
        {
            switch (below(4))
            {
            case 0:
                args.push_back(pick(flags));
                break;
            case 1:
                args.push_back(missingName());
                break;
            case 2:
                args.push_back(printerName());
                break;
            default:
                args.push_back((chance(50) ? "/" : "") + text());
            }
        }
        // A character no command line can carry.
        for (std::string& arg : args)
            for (char& c : arg)
                if (c == '\0')
                    c = '_';
        return args;
    }

private:
    std::mt19937 m_rng;
    std::string m_folder;
};

std::string joined(const std::vector<std::string>& args)
{
    std::string line;
    for (const std::string& arg : args)
        line += (line.empty() ? "[" : " [") + arg + "]";
    return line;
}

// The first shown button of a box, found without sending the box anything.
int firstButtonOf(HWND dialog)
{
    int found = 0;
    EnumChildWindows(
        dialog,
        [](HWND control, LPARAM parameter) -> BOOL
        {
            if (lstrcmpiA(className(control).c_str(), "Button") != 0 || !IsWindowVisible(control))
                return TRUE;
            *reinterpret_cast<int*>(parameter) = GetDlgCtrlID(control);
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Presses the first button of every box the program shows, without waiting;
// false when it shows none. A box seen again may close, by the press before,
// while it is read or pressed, so it is only posted to: a post to a box that
// has gone fails, and that box needs no press.
bool pressShownDialogs(QuillpadDriver& app)
{
    const std::vector<HWND> dialogs = app.dialogs();
    for (HWND dialog : dialogs)
    {
        if (const int button = firstButtonOf(dialog))
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
        else
            PostMessageA(dialog, WM_CLOSE, 0, 0);
    }
    return !dialogs.empty();
}

// Answers every box the program shows until it shows none; throws when it
// stops answering.
void answerDialogs(QuillpadDriver& app)
{
    for (int round = 0; round < kDialogRounds; ++round)
    {
        app.sync();
        const std::vector<HWND> dialogs = app.dialogs();
        if (!pressShownDialogs(app))
            return;
        for (HWND dialog : dialogs)
            app.waitForWindowGone(dialog, kAnswerTimeout);
    }
}

// The main frame of the process, shown or hidden, without waiting for one.
HWND mainFrameOf(DWORD processId)
{
    struct Search
    {
        DWORD processId;
        HWND found;
    } search{processId, nullptr};
    EnumWindows(
        [](HWND window, LPARAM parameter)
        {
            auto* search = reinterpret_cast<Search*>(parameter);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == search->processId && className(window) == kMainFrameClass)
                search->found = window;
            return search->found ? FALSE : TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

class FuzzTest : public QuillpadTest
{
protected:
    void SetUp() override
    {
        QuillpadTest::SetUp();
        SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX); // a crash ends, no debugger
    }

    unsigned seed = fuzzSeed();
    ScratchFolder folder;
};

TEST_F(FuzzTest, MalformedDdeCommandsNeitherCrashNorFreezeTheRunningProgram)
{
    Tally tally{"DDE execute", seed};
    Generator generate(seed, folder.path());
    const std::vector<std::string> openable = {folder.create("one.txt"), folder.create("two.txt")};
    std::unique_ptr<DdeClient> client;
    auto restart = [&]
    {
        client.reset();
        app.kill();
        app.start({}, folder.path());
        client = std::make_unique<DdeClient>();
        ASSERT_TRUE(client->connect(app.mainWindow()));
    };
    restart();

    for (int i = 0; i < kDdeCommands; ++i)
    {
        std::string input;
        std::optional<UINT_PTR> ack;
        bool block = !generate.chance(3);
        ++tally.tried;

        if (!block) // a parameter that is no block at all: the platform may drop it
        {
            const LPARAM junk = generate.junkParameter();
            input = "parameter " + std::to_string(junk);
            if (client->postExecute(junk))
                client->waitForAck(kJunkAckWait);
        }
        else
        {
            input = generate.ddeCommand(openable);
            if (generate.chance(3))
                input = generate.bytes(0x10000 + generate.below(0xF0000), false); // huge
            else if (!generate.chance(10))
                input += '\0'; // else a block without an end
            ack = client->executeBytes(input, kAnswerTimeout);
        }
        bool answering = true;
        try
        {
            answerDialogs(app);
        }
        catch (const DriverError&)
        {
            answering = false;
        }
        if (!app.running())
            tally.crash(input);
        else if (!answering)
            tally.hang(input);
        else
        {
            // A block of no bytes has no memory for the platform to carry over to
            // the program, so it may drop the message like a parameter that is no block.
            if (block && !input.empty() && !ack)
                ADD_FAILURE() << "not acknowledged (seed " << seed << "): " << shown(input);
            continue;
        }
        restart();
    }
    tally.print();
}

// Up to kStartsAtOnce processes at a time; each is answered, then closed once it
// waits quietly with its main window (shown or, for /dde, hidden). Each share
// draws its command lines from a seed of its own.
class CommandLineFuzzTest : public FuzzTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(CommandLineFuzzTest, RandomCommandLinesNeitherCrashNorHang)
{
    const int count = kCommandLines / kCommandLineShares;
    Tally tally{"command line", seed};
    Generator generate(seed, folder.path());
    struct Start
    {
        std::unique_ptr<QuillpadDriver> app;
        std::vector<std::string> args;
        DWORD started = 0;
        DWORD quietSince = 0;
        bool closed = false;
    };
    std::vector<Start> running;
    int launched = 0;
    while (launched < count || !running.empty())
    {
        while (running.size() < kStartsAtOnce && launched < count)
        {
            Start start{std::make_unique<QuillpadDriver>(), generate.commandLine(), GetTickCount()};
            start.app->spawn(start.args, folder.path());
            start.quietSince = start.started;
            running.push_back(std::move(start));
            ++launched;
            ++tally.tried;
        }
        for (auto it = running.begin(); it != running.end();)
        {
            Start& start = *it;
            bool done = false;
            if (!start.app->running())
            {
                if (crashCode(start.app->waitForExit(0)))
                    tally.crash(joined(start.args));
                done = true;
            }
            else if (pressShownDialogs(*start.app))
            {
                // A close that came while the box was up was refused: ask again.
                start.quietSince = GetTickCount();
                start.closed = false;
            }
            else if (!start.closed && start.app->idle() &&
                     GetTickCount() - start.quietSince > kQuietBeforeClose)
            {
                if (HWND main = mainFrameOf(start.app->processId()))
                    start.closed = PostMessageA(main, WM_CLOSE, 0, 0) != FALSE;
            }
            if (!done && GetTickCount() - start.started > kLifetime)
            {
                tally.hang(joined(start.args));
                done = true;
            }
            if (done)
            {
                start.app->kill();
                it = running.erase(it);
            }
            else
                ++it;
        }
        Sleep(kPoll);
    }
    tally.print();
}

INSTANTIATE_TEST_SUITE_P(Shares, CommandLineFuzzTest, ::testing::Range(0, kCommandLineShares));

// ---- settings ----

// One value the program reads, as a registry path under a root.
struct ReadValue
{
    HKEY root;
    std::string key;
    const char* name; // nullptr: the key's default value
};

void writeRaw(const ReadValue& value, DWORD type, const std::string& data)
{
    RegistryKey key;
    if (RegCreateKeyExA(value.root, value.key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                        key.Receive(), nullptr) != ERROR_SUCCESS)
        throw DriverError("cannot create " + value.key);
    RegSetValueExA(key.Get(), value.name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                   static_cast<DWORD>(data.size()));
}

// The default value of HKCR\.txt as it was, put back afterwards.
class SavedTxtOwner
{
public:
    SavedTxtOwner()
    {
        RegistryKey key;
        if (RegOpenKeyExA(HKEY_CLASSES_ROOT, kTxtKey, 0, KEY_READ, key.Receive()) != ERROR_SUCCESS)
            return;
        DWORD size = 0;
        if (RegQueryValueExA(key.Get(), nullptr, nullptr, &m_type, nullptr, &size) != ERROR_SUCCESS)
            return;
        m_data.resize(size);
        RegQueryValueExA(key.Get(), nullptr, nullptr, &m_type, reinterpret_cast<BYTE*>(&m_data[0]),
                         &size);
        m_existed = true;
    }
    ~SavedTxtOwner()
    {
        RegDeleteTreeA(HKEY_CLASSES_ROOT, kTxtKey);
        if (m_existed)
            writeRaw({HKEY_CLASSES_ROOT, kTxtKey, nullptr}, m_type, m_data);
    }
    SavedTxtOwner(const SavedTxtOwner&) = delete;
    SavedTxtOwner& operator=(const SavedTxtOwner&) = delete;

private:
    bool m_existed = false;
    DWORD m_type = REG_NONE;
    std::string m_data;
};

TEST_F(FuzzTest, SettingsOfEveryWrongTypeAndSizeNeitherCrashNorHang)
{
    Tally tally{"settings", seed};
    Generator generate(seed, folder.path());
    SavedTxtOwner savedOwner;
    const std::string recent = std::string(kQuillpadKey) + "\\Recent File List";
    const std::vector<ReadValue> values = {
        {HKEY_CURRENT_USER, recent, "File1"},
        {HKEY_CURRENT_USER, recent, "File2"},
        {HKEY_CURRENT_USER, recent, "File3"},
        {HKEY_CURRENT_USER, recent, "File4"},
        {HKEY_CURRENT_USER, std::string(kQuillpadKey) + "\\Settings", "PreviewPages"},
        {HKEY_CLASSES_ROOT, kTxtKey, nullptr},
    };
    const DWORD types[] = {
        REG_NONE, REG_SZ,       REG_EXPAND_SZ, REG_BINARY, REG_DWORD, REG_DWORD_BIG_ENDIAN,
        REG_LINK, REG_MULTI_SZ, REG_QWORD,     0x7777};
    const size_t sizes[] = {0, 1, 3, 4, 5, 8, 259, 260, 261, 520, 521, 4096, 70000};
    for (DWORD type : types)
    {
        for (size_t size : sizes)
        {
            const bool unregister = generate.chance(10);
            const std::string input = "type " + std::to_string(type) + ", " + std::to_string(size) +
                                      " bytes" + (unregister ? ", /Unregister" : "");
            for (const ReadValue& value : values)
                writeRaw(value, type, generate.bytes(size, generate.chance(50)));
            ++tally.tried;
            try
            {
                if (unregister)
                {
                    app.launch({"/Unregister"}, folder.path());
                    const DialogInfo box = app.waitForMessageBox();
                    app.clickButton(box.hwnd, box.buttons.front().id);
                }
                else
                {
                    app.start({}, folder.path());
                    app.menuBar(); // the recent files' menu texts are made here
                    app.command(CMD_APP_EXIT);
                }
                if (crashCode(app.waitForExit(kAnswerTimeout)))
                    tally.crash(input);
            }
            catch (const DriverError&)
            {
                if (app.running())
                    tally.hang(input);
                else
                    tally.crash(input);
                app.kill();
            }
        }
    }
    tally.print();
}

} // namespace
} // namespace e2e
