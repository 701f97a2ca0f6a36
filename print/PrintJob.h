#pragma once

#include <windows.h>

#include <string>

#include "print/PrintJobInfo.h"

class CDC;
class CPrintingDialog;
class CView;

// Finds the printer (dialog or kept default) and the page range of a job a
// view prepares (PrepareJob); false: give up.
bool DoPreparePrinting(PrintJobInfo& info);

// Pumps messages while the platform prints; false stops the job (Cancel or quit).
BOOL CALLBACK PrintAbortCallback(HDC dc, int code);

// One run of the print command: printer, optional print file, then the view's
// pages between StartDoc and EndDoc while the progress box offers Cancel.
class CPrintJob
{
public:
    explicit CPrintJob(CView& view) : m_view(view) {}
    CPrintJob(const CPrintJob&) = delete;
    CPrintJob& operator=(const CPrintJob&) = delete;

    void Run(bool direct);

private:
    bool TakeShellPrinter();
    bool AskOutputPath(std::string& path);
    std::string DocumentName() const;
    std::string PortLine(const std::string& outputPath) const;
    void Print(const std::string& documentName, const std::string& outputPath);
    bool PrintPages(CDC& dc, CPrintingDialog& progress);

    CView& m_view;
    PrintJobInfo m_info;
};
