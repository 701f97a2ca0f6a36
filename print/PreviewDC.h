#pragma once

#include <windows.h>

#include <vector>

#include "print/DC.h"
#include "base/Handles.h"

// Scales a * b * c / (d * e) with 64-bit products and rounding; a zero divisor
// gives the largest value of the numerator's sign.
int ScaleTwice(int a, int b, int c, int d, int e);

// Next tab position after x: the first stop beyond it, else a multiple of the
// default width, all measured from origin.
int NextTabStop(int x, int stopCount, const int* stops, int origin, int defaultWidth);

// The tab stops a tabbed run is laid out with (as TabbedTextOut takes them).
struct TabStops
{
    int count = 0;
    const int* positions = nullptr;
    int origin = 0;
};

// Where a run of text lands: the bytes to draw with one advance each.
struct PlacedText
{
    std::vector<char> bytes;
    std::vector<int> advances;
    int width = 0;       // printer width of the run
    int height = 0;      // printer height of "A"
    int rightAdjust = 0; // lead-in a right-aligned run leaves to its caller
};

// The surface a preview hands to a view's printing hooks in place of a
// printer context. Every query goes to the printer (m_hAttribDC); drawing goes
// to the screen (m_hDC), re-mapped at the current zoom, and text is placed
// character by character where it would stand on paper.
class CPreviewDC : public CDC
{
public:
    CPreviewDC() = default;
    ~CPreviewDC() override;

    int m_nZoomNum = 1;
    int m_nZoomDen = 1;
    int m_nOutputSaveId = 0;
    int m_nSaveIdDelta = NO_SCREEN_SAVE;
    SIZE m_sizePageOrigin = {8, 8};
    OwnedFont m_hScreenFont;
    HFONT m_hAttribFont = nullptr;
    SIZE m_sizeScreenWinExt = {1, 1};
    SIZE m_sizeScreenVpExt = {1, 1};

    // The screen's resolution, read once from the display.
    static SIZE ScreenPixelsPerInch();

    void SetAttributeContext(HDC printer);
    void SetOutputContext(HDC screen);
    void ReleaseOutputContext();
    // Draws on a screen context for the block.
    class OutputScope
    {
    public:
        OutputScope(CPreviewDC& surface, HDC screen) : m_surface(surface)
        {
            surface.SetOutputContext(screen);
        }
        ~OutputScope() { m_surface.ReleaseOutputContext(); }
        OutputScope(const OutputScope&) = delete;
        OutputScope& operator=(const OutputScope&) = delete;

    private:
        CPreviewDC& m_surface;
    };
    void SetZoomRatio(int num, int den);
    void SetPageOrigin(SIZE origin);
    void ClipToPrintablePage();
    POINT PrinterToScreenPixels(POINT point) const;

    // Places count bytes of text starting at printer position x (moved to where
    // drawing starts). Without tab stops a tab is a character like any other.
    PlacedText PlaceCharacters(int& x, const char* text, int count, const TabStops* tabs);

    int SaveDC() override;
    bool RestoreDC(int savedId) override;
    HFONT SelectFont(HFONT font) override;
    HGDIOBJ SelectStockObject(int index) override;
    COLORREF SetBkColor(COLORREF colour) override;
    COLORREF SetTextColor(COLORREF colour) override;
    int SetMapMode(int mode) override;
    POINT SetViewportOrg(int x, int y) override;
    POINT OffsetViewportOrg(int dx, int dy) override;
    SIZE SetViewportExt(int cx, int cy) override;
    SIZE ScaleViewportExt(int xNum, int xDen, int yNum, int yDen) override;
    SIZE SetWindowExt(int cx, int cy) override;
    SIZE ScaleWindowExt(int xNum, int xDen, int yNum, int yDen) override;
    bool TextOut(int x, int y, const char* text, int count) override;
    bool ExtTextOut(int x, int y, UINT options, const RECT* rect, const char* text, UINT count,
                    const int* advances) override;
    SIZE TabbedTextOut(int x, int y, const char* text, int count, int tabCount, const int* tabStops,
                       int tabOrigin) override;
    int DrawText(const char* text, int count, RECT* rect, UINT format) override;
    bool GrayString(HBRUSH brush, const char* text, int count, int x, int y, int width,
                    int height) override;
    int Escape(int escape, int inputSize, const char* input, void* output) override;

    // Marks m_nSaveIdDelta while no screen context took part in the last save.
    static constexpr int NO_SCREEN_SAVE = 0x7FFF;

private:
    void DeriveScreenMapping(bool recompute);
    void DeriveScreenOrigin();
    void MatchScreenFont();
    void CopyDrawingAttributes();
    // A screen font for the printer's current font; null when none can be made.
    OwnedFont CreateMatchingScreenFont();
    // Moves the screen's current position left by a right-aligned run's lead-in.
    void ApplyRightAdjust(int rightAdjust);
    int SegmentExtent(const char* text, int segmentStart, int breakIndex, bool isTab) const;
    // Where the space before a run's first character goes, by the text alignment.
    void ApplyLeadIn(int& x, int leadIn, UINT align, PlacedText& placed);

    enum class ScreenFollows
    {
        Scale,
        Origin
    };
    template <typename Previous, typename Change>
    Previous ChangePrinterMapping(Change change, ScreenFollows follows);
};
