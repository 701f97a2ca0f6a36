#pragma once

#include <windows.h>

#include <string>

#include "base/Object.h"

enum class StartupCommand
{
    StartNew,
    StartOpen,
    StartPrint,
    StartPrintTo,
    StartDde,
    StartUnregister,
};

// What the process arguments ask the program to do at start.
class CCommandLineInfo : public CObject
{
    DECLARE_CLASS_INFO()

public:
    bool m_bEmbedding = false;
    bool m_bAutomation = false;
    StartupCommand m_nStartupCommand = StartupCommand::StartNew;
    std::string m_strFile;
    std::string m_strPrinter;
    std::string m_strDriver;
    std::string m_strPort;
    // Set by the print job when a print start's document reached the printer.
    bool m_bPrinted = false;

    virtual void ParseArgument(const char* text, bool isFlag, bool isLast);

private:
    void ParseFlag(const char* flag);
    void ParsePlain(const char* text);
};

// A context for the printer a print-to request names; see the names' version.
HDC CreatePrintToContext(const CCommandLineInfo& request);

// Whether the user, not another program, controls the application.
bool UserInControl();
void SetUserInControl(bool inControl);
