#include "bench/floor/FloorPrint.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "bench/floor/FloorFiles.h"
#include "print/PrintConstants.h"
#include "text/TextConstants.h"

namespace
{
struct PrinterContextDeleter
{
    void operator()(HDC dc) const { DeleteDC(dc); }
};
using PrinterContext = OwnedHandle<HDC, PrinterContextDeleter>;

// A started print job is aborted unless it ended.
class PrintJob
{
public:
    explicit PrintJob(HDC dc) : m_dc(dc) {}
    ~PrintJob()
    {
        if (!m_ended)
            AbortDoc(m_dc);
    }
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    bool End()
    {
        m_ended = true;
        return EndDoc(m_dc) > 0;
    }

private:
    HDC m_dc;
    bool m_ended = false;
};

bool IsWhiteSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string ReadText(const char* path)
{
    OwnedKernelHandle file(OpenFile(path, GENERIC_READ, OPEN_EXISTING));
    if (!file)
        return {};
    std::string text(GetFileSize(file.get(), nullptr), '\0');
    DWORD read = 0;
    ReadFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &read, nullptr);
    text.resize(read);
    return text;
}

// Lays the text out page by page from the top of each printable area.
class PageLayout
{
public:
    PageLayout(HDC dc, const std::string& text) : m_dc(dc), m_text(text)
    {
        TEXTMETRICA metrics = {};
        GetTextMetricsA(dc, &metrics);
        m_lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
        m_width = GetDeviceCaps(dc, HORZRES);
        m_height = GetDeviceCaps(dc, VERTRES);
        int tab = LOWORD(GetTabbedTextExtentA(dc, "\t", 1, 0, nullptr));
        m_tabWidth = std::max(1, DEFAULT_TAB_STOPS * tab / DEFAULT_TAB_UNITS);
    }

    bool More() const { return m_at < m_text.size(); }

    // One page's lines from where the last page ended.
    void DrawPage()
    {
        int y = 0;
        do
        {
            size_t end = m_text.find('\r', m_at);
            end = end == std::string::npos ? m_text.size() : end;
            if (end == m_at)
                y += m_lineHeight;
            else
                end = WrapParagraph(end, y);
            m_at = SkipLineBreak(end);
        } while (More() && y + m_lineHeight <= m_height);
    }

private:
    // Lines of [m_at, end) while they fit the page; returns where it stopped.
    size_t WrapParagraph(size_t end, int& y)
    {
        size_t start = m_at;
        do
        {
            size_t lineEnd = WrapPoint(start, end);
            TabbedTextOutA(m_dc, 0, y, m_text.data() + start, static_cast<int>(lineEnd - start), 1,
                           &m_tabWidth, 0);
            y += m_lineHeight;
            start = lineEnd;
            while (start < end && IsWhiteSpace(m_text[start]))
                ++start;
        } while (start < end && y + m_lineHeight <= m_height);
        return start;
    }

    // After the last word that fits the width, or inside a word wider than it.
    size_t WrapPoint(size_t start, size_t end) const
    {
        int fitting = 0;
        SIZE size;
        GetTextExtentExPointA(m_dc, m_text.data() + start, static_cast<int>(end - start), m_width,
                              &fitting, nullptr, &size);
        size_t fit = start + static_cast<size_t>(fitting);
        size_t wordEnd = fit;
        if (wordEnd != end)
            while (wordEnd > start && !IsWhiteSpace(m_text[wordEnd]))
                --wordEnd;
        if (wordEnd == start)
            wordEnd = fit;
        return wordEnd == start ? start + 1 : wordEnd;
    }

    size_t SkipLineBreak(size_t at) const
    {
        while (at < m_text.size() && m_text[at] == '\r')
            ++at;
        if (at < m_text.size() && m_text[at] == '\n')
            ++at;
        return at;
    }

    HDC m_dc;
    const std::string& m_text;
    size_t m_at = 0;
    int m_lineHeight = 0;
    int m_width = 0;
    int m_height = 0;
    int m_tabWidth = 0;
};
} // namespace

int PrintFileTo(const char* file, const char* printer, const char* driver, const char* port)
{
    const std::string text = ReadText(file);
    PrinterContext dc(CreateDCA(driver, printer, port, nullptr));
    if (!dc)
        return 1;
    std::string name = file;
    name = name.substr(name.find_last_of("\\/") + 1).substr(0, MAX_JOB_NAME);
    DOCINFOA job = {sizeof job, name.c_str(), nullptr, nullptr, 0};
    if (StartDocA(dc.get(), &job) <= 0)
        return 1;
    PrintJob printing(dc.get());
    SetBkMode(dc.get(), TRANSPARENT);
    PageLayout layout(dc.get(), text);
    while (layout.More())
    {
        if (StartPage(dc.get()) <= 0)
            return 1;
        layout.DrawPage();
        if (EndPage(dc.get()) <= 0)
            return 1;
    }
    return printing.End() ? 0 : 1;
}
