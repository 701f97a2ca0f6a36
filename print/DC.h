#pragma once

#include <windows.h>

// A drawing context that can hold two platform contexts: m_hDC receives the
// drawing, m_hAttribDC answers the queries (metrics, widths, capabilities,
// mapping). Normally both are the same; a preview surface draws on the screen
// while it measures on the printer and overrides the virtual operations.
class CDC
{
public:
    CDC() = default;
    virtual ~CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC = nullptr;
    HDC m_hAttribDC = nullptr;
    bool m_bPrinting = false;

    void Attach(HDC dc);
    HDC Detach();

    // State and drawing: overridden by surfaces that map one context onto another.
    virtual int SaveDC();
    virtual bool RestoreDC(int savedId);
    virtual HFONT SelectFont(HFONT font);
    virtual HGDIOBJ SelectStockObject(int index);
    virtual COLORREF SetBkColor(COLORREF colour);
    virtual COLORREF SetTextColor(COLORREF colour);
    virtual int SetMapMode(int mode);
    virtual POINT SetViewportOrg(int x, int y);
    virtual POINT OffsetViewportOrg(int dx, int dy);
    virtual SIZE SetViewportExt(int cx, int cy);
    virtual SIZE ScaleViewportExt(int xNum, int xDen, int yNum, int yDen);
    virtual SIZE SetWindowExt(int cx, int cy);
    virtual SIZE ScaleWindowExt(int xNum, int xDen, int yNum, int yDen);
    virtual bool TextOut(int x, int y, const char* text, int count);
    virtual bool ExtTextOut(int x, int y, UINT options, const RECT* rect, const char* text,
                            UINT count, const int* advances);
    virtual SIZE TabbedTextOut(int x, int y, const char* text, int count, int tabCount,
                               const int* tabStops, int tabOrigin);
    virtual int DrawText(const char* text, int count, RECT* rect, UINT format);
    virtual bool GrayString(HBRUSH brush, const char* text, int count, int x, int y, int width,
                            int height);
    virtual int Escape(int escape, int inputSize, const char* input, void* output);

    // Applied to both contexts.
    int SetBkMode(int mode);
    int IntersectClipRect(const RECT& rect);

    // Answered by the drawing context.
    int GetClipBox(RECT* rect) const;
    bool RectVisible(const RECT& rect) const;

    // Answered by the attribute context.
    int GetDeviceCaps(int index) const;
    bool GetTextMetrics(TEXTMETRICA* metrics) const;
    bool GetCharWidth(UINT first, UINT last, int* widths) const;
    SIZE GetTabbedTextExtent(const char* text, int count, int tabCount, const int* tabStops) const;
    HGDIOBJ GetCurrentObject(UINT type) const;
    bool DPtoLP(RECT* rect) const;
    bool DPtoLP(POINT* points, int count) const;
    bool LPtoDP(POINT* points, int count) const;
    // (0, 0, HORZRES, VERTRES) in logical units: the printable area of a page.
    RECT PrintableArea() const;

private:
    bool HasSeparateAttribDC() const { return m_hAttribDC && m_hAttribDC != m_hDC; }
};

// Saves a context's state for the block and restores it when the block ends.
class CSavedDCState
{
public:
    explicit CSavedDCState(CDC& dc) : m_dc(dc), m_nSavedId(dc.SaveDC()) {}
    ~CSavedDCState() { m_dc.RestoreDC(m_nSavedId); }
    CSavedDCState(const CSavedDCState&) = delete;
    CSavedDCState& operator=(const CSavedDCState&) = delete;

private:
    CDC& m_dc;
    int m_nSavedId;
};

// A CDC over a context it neither created nor deletes; detaches when it goes.
class CAttachedDC : public CDC
{
public:
    explicit CAttachedDC(HDC dc, bool printing = false)
    {
        Attach(dc);
        m_bPrinting = printing;
    }
    ~CAttachedDC() override { Detach(); }
};
