// Turning the process arguments into a start-up command.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <vector>

#include "app/CommandLineInfo.h"
#include "tests/support/TestApp.h"

namespace
{
// Gives the C runtime's argument vector other arguments for one test.
class ArgumentsScope
{
public:
    // The initializers copy the runtime's count and vector before the body overwrites them, so the
    // destructor has the real values to put back.
    explicit ArgumentsScope(const std::vector<std::string>& args)
        : m_savedCount(__argc), m_savedVector(__argv)
    {
        m_storage.push_back("Quillpad.exe");
        m_storage.insert(m_storage.end(), args.begin(), args.end());
        // The pointers are taken only once m_storage has its final size. A later push_back could
        // move the strings, and a short string keeps its characters inside the object, so pointers
        // taken earlier would dangle.
        for (std::string& arg : m_storage)
            m_pointers.push_back(arg.data());
        // An argument vector ends with a null pointer that the count leaves out: for {"a.txt"}
        // __argc is 2 while m_pointers has three elements.
        m_pointers.push_back(nullptr);
        __argc = static_cast<int>(m_storage.size());
        __argv = m_pointers.data();
    }
    // Runs before the members are destroyed, so __argv points at the old vector again by the time
    // m_storage and m_pointers are freed.
    ~ArgumentsScope()
    {
        __argc = m_savedCount;
        __argv = m_savedVector;
    }
    // A copy would put the globals back a second time, and its pointers would still lead into the
    // strings of the first object.
    ArgumentsScope(const ArgumentsScope&) = delete;
    ArgumentsScope& operator=(const ArgumentsScope&) = delete;

private:
    int m_savedCount;
    char** m_savedVector;
    std::vector<std::string> m_storage;
    std::vector<char*> m_pointers;
};

const char* Name(StartupCommand command)
{
    switch (command)
    {
    case StartupCommand::StartNew:
        return "StartNew";
    case StartupCommand::StartOpen:
        return "StartOpen";
    case StartupCommand::StartPrint:
        return "StartPrint";
    case StartupCommand::StartPrintTo:
        return "StartPrintTo";
    case StartupCommand::StartDde:
        return "StartDde";
    case StartupCommand::StartUnregister:
        return "StartUnregister";
    }
    // Reached only by a value that matches no case above; the record then begins with a question
    // mark and differs from every expected text.
    return "?";
}

// The record as one line: command, file, printer, driver, port and the flags.
std::string Describe(const CCommandLineInfo& info)
{
    std::string text = std::string(Name(info.m_nStartupCommand)) + " file=" + info.m_strFile +
                       " printer=" + info.m_strPrinter + " driver=" + info.m_strDriver +
                       " port=" + info.m_strPort;
    if (info.m_bEmbedding)
        text += " embedding";
    if (info.m_bAutomation)
        text += " automation";
    // This flag is not part of info but global state, so the record is right only if it is made
    // before anyone sets the flag again.
    if (!UserInControl())
        text += " not-user";
    return text;
}

// Parses the arguments and returns the record. The flag for user control is set to true first, so
// a "not-user" in the record comes from this parse and not from an earlier one.
std::string Parse(const std::vector<std::string>& args)
{
    SetUserInControl(true);
    CCommandLineInfo info;
    {
        // The replaced arguments last only for the parse; the closing brace restores the real ones
        // before the record is built.
        ArgumentsScope scope(args);
        CTestApp::Get().ParseStartupArguments(info);
    }
    // Must come before the flag is set back, or " not-user" could not appear in the text.
    std::string text = Describe(info);
    SetUserInControl(true);
    return text;
}

TEST(CommandLineTest, ArgumentsGiveTheStartupCommand)
{
    struct Case
    {
        std::vector<std::string> args;
        const char* record;
    };
    // The first file name wins and later plain arguments are dropped, except after pt, where they
    // fill printer, driver and port in turn. The switches p, pt and dde count only in lower case:
    // "/P" is ignored, so "a.txt" after it gives StartOpen.
    const Case cases[] = {
        {{}, "StartNew file= printer= driver= port="},
        {{"a.txt"}, "StartOpen file=a.txt printer= driver= port="},
        {{"a.txt", "b.txt"}, "StartOpen file=a.txt printer= driver= port="},
        {{"C:\\My Files\\a b.txt"}, "StartOpen file=C:\\My Files\\a b.txt printer= driver= port="},
        {{"/p", "a.txt"}, "StartPrint file=a.txt printer= driver= port="},
        {{"a.txt", "-p"}, "StartPrint file=a.txt printer= driver= port="},
        {{"/p", "a.txt", "Laser"}, "StartPrint file=a.txt printer= driver= port="},
        {{"/P", "a.txt"}, "StartOpen file=a.txt printer= driver= port="},
        {{"/pt", "a.txt", "Laser", "winspool", "LPT1:"},
         "StartPrintTo file=a.txt printer=Laser driver=winspool port=LPT1:"},
        {{"a.txt", "-pt", "Laser", "winspool", "LPT1:", "surplus"},
         "StartPrintTo file=a.txt printer=Laser driver=winspool port=LPT1:"},
        {{"/pt", "a.txt"}, "StartPrintTo file=a.txt printer= driver= port="},
        {{"/PT", "a.txt", "Laser"}, "StartOpen file=a.txt printer= driver= port="},
        {{"-dde"}, "StartDde file= printer= driver= port= not-user"},
        {{"/dde", "a.txt"}, "StartDde file=a.txt printer= driver= port= not-user"},
        {{"/DDE"}, "StartNew file= printer= driver= port="},
        {{"/UNREGISTER"}, "StartUnregister file= printer= driver= port="},
        {{"-unregserver"}, "StartUnregister file= printer= driver= port="},
        {{"/UnRegister", "a.txt"}, "StartUnregister file=a.txt printer= driver= port="},
        {{"/embedding"}, "StartNew file= printer= driver= port= embedding not-user"},
        {{"-AUTOMATION", "a.txt"},
         "StartOpen file=a.txt printer= driver= port= automation not-user"},
        {{"-"}, "StartNew file= printer= driver= port="},
        {{"/", "a.txt"}, "StartOpen file=a.txt printer= driver= port="},
        {{"/x", "a.txt", "/"}, "StartOpen file=a.txt printer= driver= port="},
        {{"-print", "a.txt"}, "StartOpen file=a.txt printer= driver= port="},
    };
    for (const Case& c : cases)
    {
        std::string args;
        for (const std::string& arg : c.args)
            args += "[" + arg + "] ";
        EXPECT_EQ(c.record, Parse(c.args)) << args;
    }
}

TEST(CommandLineTest, OnlyTheLastArgumentTurnsAFileIntoAnOpenStart)
{
    CCommandLineInfo info;
    // The last parameter marks the final argument. The first call stores a.txt but leaves
    // StartNew; the second switches to StartOpen, yet b.txt does not replace the stored name.
    info.ParseArgument("a.txt", false, false);
    EXPECT_EQ(StartupCommand::StartNew, info.m_nStartupCommand);
    info.ParseArgument("b.txt", false, true);
    EXPECT_EQ(StartupCommand::StartOpen, info.m_nStartupCommand);
    EXPECT_EQ("a.txt", info.m_strFile);
}

} // namespace
