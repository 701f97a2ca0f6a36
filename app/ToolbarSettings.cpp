#include "app/ToolbarSettings.h"

#include "app/WinApp.h"

#include <climits>

namespace
{
constexpr const char* ENTRY_EDGE = "ToolbarEdge";
constexpr const char* ENTRY_FLOATING = "ToolbarFloating";
constexpr const char* ENTRY_FLOAT_LEFT = "ToolbarLeft";
constexpr const char* ENTRY_FLOAT_TOP = "ToolbarTop";
constexpr const char* ENTRY_HIDDEN = "ToolbarHidden";
constexpr int NOT_KEPT = INT_MIN;
constexpr int LAST_EDGE = static_cast<int>(DockEdge::Right);
} // namespace

namespace ToolbarSettings
{
ToolbarState Read(CWinApp& app)
{
    ToolbarState state;
    BarPlacement& place = state.placement;
    int edge = app.ReadSettingInt(SECTION_SETTINGS, ENTRY_EDGE, 0);
    place.edge = edge >= 0 && edge <= LAST_EDGE ? static_cast<DockEdge>(edge) : DockEdge::Top;
    int left = app.ReadSettingInt(SECTION_SETTINGS, ENTRY_FLOAT_LEFT, NOT_KEPT);
    int top = app.ReadSettingInt(SECTION_SETTINGS, ENTRY_FLOAT_TOP, NOT_KEPT);
    place.floatedBefore = left != NOT_KEPT && top != NOT_KEPT;
    if (place.floatedBefore)
        place.floatPoint = {left, top};
    place.floating =
        place.floatedBefore && app.ReadSettingInt(SECTION_SETTINGS, ENTRY_FLOATING, 0) == 1;
    state.visible = app.ReadSettingInt(SECTION_SETTINGS, ENTRY_HIDDEN, 0) != 1;
    return state;
}

void Write(CWinApp& app, const ToolbarState& state)
{
    const BarPlacement& place = state.placement;
    app.WriteSettingInt(SECTION_SETTINGS, ENTRY_EDGE, static_cast<int>(place.edge));
    app.WriteSettingInt(SECTION_SETTINGS, ENTRY_FLOATING, place.floating ? 1 : 0);
    if (place.floatedBefore)
    {
        app.WriteSettingInt(SECTION_SETTINGS, ENTRY_FLOAT_LEFT, place.floatPoint.x);
        app.WriteSettingInt(SECTION_SETTINGS, ENTRY_FLOAT_TOP, place.floatPoint.y);
    }
    app.WriteSettingInt(SECTION_SETTINGS, ENTRY_HIDDEN, state.visible ? 0 : 1);
}
} // namespace ToolbarSettings
