#pragma once
// Constants of the control bars: pane and button style bits, fly-by timers,
// margins and sizes. Bar style bits and child-window ids live in
// base/UiConstants.h.

#include <windows.h>
#include <commctrl.h>

// Status-bar pane styles; the low 16 bits go to the control as drawing type.
constexpr UINT PANE_NOBORDERS = SBT_NOBORDERS; // 0x00000100
constexpr UINT PANE_POPOUT = SBT_POPOUT;       // 0x00000200
constexpr UINT PANE_DISABLED = 0x04000000;
constexpr UINT PANE_STRETCH = 0x08000000;
constexpr UINT PANE_DRAWING_TYPE_MASK = 0x0000FFFF;

// Extra width around a pane's text, and the share of the screen width that
// a plain text pane starts with.
constexpr int PANE_TEXT_PADDING = 6;
constexpr int PANE_SCREEN_FRACTION = 4;

// Toolbar button style word: low 16 bits the control's style, high 16 bits
// its state with the enabled bit inverted.
constexpr UINT BUTTON_SEPARATOR = TBSTYLE_SEP;                     // 0x00000001
constexpr UINT BUTTON_CHECKBOX = TBSTYLE_CHECK;                    // 0x00000002
constexpr UINT BUTTON_CHECKED = TBSTATE_CHECKED << 16;             // 0x00010000
constexpr UINT BUTTON_PRESSED = TBSTATE_PRESSED << 16;             // 0x00020000
constexpr UINT BUTTON_DISABLED = TBSTATE_ENABLED << 16;            // 0x00040000
constexpr UINT BUTTON_INDETERMINATE = TBSTATE_INDETERMINATE << 16; // 0x00100000

// Toolbar geometry.
constexpr int TOOLBAR_SEPARATOR_WIDTH = 8;
constexpr int TOOLBAR_BUTTON_PAD_X = 7; // a button is this much wider than its image
constexpr int TOOLBAR_BUTTON_PAD_Y = 6; // and at least this much taller
constexpr int TOOLBAR_RESOURCE_PAD_Y = 7;
constexpr int TOOLBAR_VERTICAL_BORDER = 3;
// The toolbar control keeps this gap above its buttons; the bar's own top
// margin takes its place.
constexpr int TOOLBAR_CONTROL_TOP_GAP = 2;
constexpr SIZE TOOLBAR_DEFAULT_IMAGE = {16, 15};
constexpr SIZE TOOLBAR_DEFAULT_BUTTON = {23, 22};
constexpr WORD TOOLBAR_RESOURCE_VERSION = 1;

// The DPI at which the bars' pixel sizes are given; above it they scale.
constexpr int BAR_DESIGN_DPI = 96;

// Default inner margins of a control bar and the gap between its items.
constexpr int BAR_SIDE_MARGIN = 6;
constexpr int BAR_END_MARGIN = 1;
constexpr int BAR_ITEM_GAP = 2;

// Control styles of both bar controls: the bar places and sizes them itself.
constexpr DWORD BAR_CONTROL_STYLES = CCS_NOMOVEY | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER;

// The status bar keeps a top margin inside its client area.
constexpr int STATUS_TOP_BORDER = 2;
// Bar styles whose bits 8-15 are exactly these draw no borders of their own
// on the version-4 platform: bottom-aligned with a top border.
constexpr DWORD STATUS_PLAIN_BOTTOM_BITS = 0x82;
constexpr DWORD STATUS_DROPPED_BORDERS = 0x0F80;
constexpr int STATUS_OLD_SIDE_BORDER = 2;
constexpr int STATUS_OLD_BOTTOM_BORDER = 1;

// A movable bar's gripper: a raised strip this far inside its leading margin.
constexpr int GRIPPER_INSET = 2;
constexpr int GRIPPER_THICKNESS = 3;
// The outline of a dragged bar: thin where it would dock, thick where it would float.
constexpr int DRAG_FRAME_DOCKED = 2;
constexpr int DRAG_FRAME_FLOATING = 3;

// Width along an edge that a stretching bar asks for; the layout clips it.
constexpr int BAR_STRETCH_LENGTH = 32767;

// Border strip of a bar side with a border bit (before the version-4 platform: 1).
constexpr int BAR_BORDER_STRIP = 2;
constexpr DWORD BAR_BORDER_ANY = 0x0F00;

// Fly-by prompts: the wait before a prompt shows, and the check that removes
// it once the pointer has left.
constexpr UINT_PTR TIMER_FLYBY_WAIT = 0xE000;
constexpr UINT_PTR TIMER_FLYBY_CHECK = 0xE001;
constexpr UINT FLYBY_WAIT_MS = 300;
constexpr UINT FLYBY_CHECK_MS = 200;

// Bits of a tool record's flags that only the bars use: the tool is no
// button (a press on it shows no prompt), and its tip shows even while the
// bar's window is inactive. Both are cleared before the control sees them.
constexpr UINT TOOL_NOT_BUTTON = 0x10000000;
constexpr UINT TOOL_ALWAYS_TIP = 0x20000000;

// Tool tips show the second '\n' piece of a command's string, at most this long.
constexpr int TOOLTIP_TEXT_MAX = 80;
constexpr int TOOLTIP_STRING_BUFFER = 256;
