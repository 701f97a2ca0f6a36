#pragma once

#include <windows.h>

class CControlBar;
class CFrameWnd;
class CMiniDockFrameWnd;

enum class DockEdge
{
    Top,
    Bottom,
    Left,
    Right,
};

// Where a movable bar is: on an edge of its frame or in a floating window.
struct BarPlacement
{
    bool floating = false;
    DockEdge edge = DockEdge::Top; // where it is docked, or was last docked
    POINT floatPoint = {0, 0};     // its floating window's top-left, on the screen
    bool floatedBefore = false;
};

// Moves one bar between the edges of its frame and a floating tool window:
// dragged with the mouse, double-clicked, or put back where it was kept.
class CDockContext
{
public:
    CDockContext(CControlBar& bar, CFrameWnd& site);
    CDockContext(const CDockContext&) = delete;
    CDockContext& operator=(const CDockContext&) = delete;

    // Follows the mouse from a press at start (screen coordinates) until it is
    // released; a move past the platform's drag threshold moves the bar.
    void Drag(POINT start);
    // Docked: floats where it last floated; floating: docks where it last docked.
    void ToggleFloating();
    void Place(const BarPlacement& placement);
    const BarPlacement& Placement() const { return m_placement; }
    // The window the bar floats in, or null while it is docked.
    CMiniDockFrameWnd* FloatingFrame() const;

    void Dock(DockEdge edge);
    void Float(POINT topLeft);
    // The floating window was moved by its caption.
    void Moved(POINT topLeft);

private:
    struct Target
    {
        bool floating;
        DockEdge edge;
        RECT rect; // on the screen
    };

    Target TargetAt(POINT point, POINT grab, bool noDocking) const;
    RECT FloatingRectAt(POINT topLeft) const;
    // Tells the frame that the user moved the bar.
    void Changed();

    CControlBar& m_bar;
    CFrameWnd& m_site;
    BarPlacement m_placement;
};
