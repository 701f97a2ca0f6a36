#include "app/CommandLineInfo.h"

#include "print/PrinterBlocks.h"

#include <windows.h>

DEFINE_CLASS_INFO(CCommandLineInfo, CObject)

namespace
{
bool g_userInControl = true;
}

HDC CreatePrintToContext(const CCommandLineInfo& request)
{
    return CreatePrintToContext(
        DeviceNames{request.m_strDriver, request.m_strPrinter, request.m_strPort});
}

bool UserInControl()
{
    return g_userInControl;
}
void SetUserInControl(bool inControl)
{
    g_userInControl = inControl;
}

void CCommandLineInfo::ParseFlag(const char* flag)
{
    // Case counts for pt, p and dde but not for the other flags; an unknown flag changes nothing.
    if (lstrcmpA(flag, "pt") == 0)
        m_nStartupCommand = StartupCommand::StartPrintTo;
    else if (lstrcmpA(flag, "p") == 0)
        m_nStartupCommand = StartupCommand::StartPrint;
    else if (lstrcmpiA(flag, "Unregister") == 0 || lstrcmpiA(flag, "Unregserver") == 0)
        m_nStartupCommand = StartupCommand::StartUnregister;
    else if (lstrcmpA(flag, "dde") == 0)
    {
        SetUserInControl(false);
        m_nStartupCommand = StartupCommand::StartDde;
    }
    else if (lstrcmpiA(flag, "Embedding") == 0)
    {
        SetUserInControl(false);
        m_bEmbedding = true;
    }
    else if (lstrcmpiA(flag, "Automation") == 0)
    {
        SetUserInControl(false);
        m_bAutomation = true;
    }
}

void CCommandLineInfo::ParsePlain(const char* text)
{
    // The first plain text is the file. Later ones count only once /pt has been seen: "/pt a.txt P
    // D LPT1:" fills file, printer, driver and port in that order.
    if (m_strFile.empty())
        m_strFile = text;
    else if (m_nStartupCommand != StartupCommand::StartPrintTo)
        return;
    else if (m_strPrinter.empty())
        m_strPrinter = text;
    else if (m_strDriver.empty())
        m_strDriver = text;
    else if (m_strPort.empty())
        m_strPort = text;
}

void CCommandLineInfo::ParseArgument(const char* text, bool isFlag, bool isLast)
{
    if (isFlag)
        ParseFlag(text);
    else
        ParsePlain(text);
    // Runs after the argument itself is parsed, so "a.txt" alone becomes StartOpen while "a.txt
    // /p" keeps StartPrint.
    if (isLast && m_nStartupCommand == StartupCommand::StartNew && !m_strFile.empty())
        m_nStartupCommand = StartupCommand::StartOpen;
}
