#pragma once
// Window-layer constants: private messages, routing codes, frame and bar
// styles, child-window ids. Command ids live in res/Commands.h (shared with
// the resource script).

#include <windows.h>

#include "res/Commands.h"

// Private messages of the frame layer.
constexpr UINT MSG_SIZE_PARENT = 0x0361;
constexpr UINT MSG_SET_MESSAGE_STRING = 0x0362;
constexpr UINT MSG_IDLE_UPDATE_UI = 0x0363;
constexpr UINT MSG_INITIAL_UPDATE = 0x0364;
constexpr UINT MSG_KICK_IDLE = 0x036A;
constexpr UINT MSG_QUERY_CENTER_WND = 0x036B;
constexpr UINT MSG_FLOAT_STATUS = 0x036D;
constexpr UINT MSG_ACTIVATE_TOP_LEVEL = 0x036E;
constexpr UINT MSG_POP_MESSAGE_STRING = 0x0375;
constexpr UINT MSG_RUN_SHELL_REQUESTS = 0x0379; // a kept shell command's turn

// Reflected messages: a control's notification sent back to the control.
constexpr UINT MSG_REFLECT_BASE = 0xBC00;
constexpr UINT MSG_REFLECT_COMMAND = MSG_REFLECT_BASE + WM_COMMAND;

// Routing codes.
constexpr int CODE_COMMAND = 0;
constexpr int CODE_UPDATE_UI = -1;
constexpr int CODE_UNREGISTER = -4;

// Frame window style bits.
constexpr DWORD FRAME_ADD_TO_TITLE = 0x8000;
constexpr DWORD FRAME_PREFIX_TITLE = 0x4000;
constexpr DWORD FRAME_DEFAULT_STYLE = WS_OVERLAPPEDWINDOW | FRAME_ADD_TO_TITLE;
constexpr DWORD CHILD_FRAME_STYLE = WS_CHILD | WS_VISIBLE | WS_MAXIMIZE | FRAME_DEFAULT_STYLE;
constexpr DWORD VIEW_DEFAULT_STYLE = WS_CHILD | WS_VISIBLE | WS_BORDER;

// Pending idle work of a frame.
constexpr UINT IDLE_MENU = 1;
constexpr UINT IDLE_TITLE = 2;
constexpr UINT IDLE_LAYOUT = 8;

// Control-bar style bits (low 16 bits of a bar's style).
constexpr DWORD BAR_ALIGN_LEFT = 0x1000;
constexpr DWORD BAR_ALIGN_TOP = 0x2000;
constexpr DWORD BAR_ALIGN_RIGHT = 0x4000;
constexpr DWORD BAR_ALIGN_BOTTOM = 0x8000;
constexpr DWORD BAR_ALIGN_ANY = 0xF000;
constexpr DWORD BAR_BORDER_LEFT = 0x0100;
constexpr DWORD BAR_BORDER_TOP = 0x0200;
constexpr DWORD BAR_BORDER_RIGHT = 0x0400;
constexpr DWORD BAR_BORDER_BOTTOM = 0x0800;
constexpr DWORD BAR_BORDER_3D = 0x0080;
constexpr DWORD BAR_FLYBY = 0x0020;
constexpr DWORD BAR_TOOLTIPS = 0x0010;
constexpr DWORD BAR_HIDE_INPLACE = 0x0008;
constexpr DWORD BAR_SIZE_DYNAMIC = 0x0004;

// Child-window ids inside frames.
constexpr UINT WID_TOOLBAR = 0xE800;
constexpr UINT WID_STATUS_BAR = 0xE801;
constexpr UINT WID_PREVIEW_BAR = 0xE802;
constexpr UINT WID_DOCK_TOP = 0xE81B;
constexpr UINT WID_DOCK_LEFT = 0xE81C;
constexpr UINT WID_DOCK_RIGHT = 0xE81D;
constexpr UINT WID_DOCK_BOTTOM = 0xE81E;
constexpr UINT WID_CLIENT_PANE = 0xE900;
constexpr UINT WID_FIRST_MDI_CHILD = 0xFF00;

// Window classes the program registers.
constexpr const char* CLASS_MAIN_FRAME = "QuillpadFrame";
constexpr const char* CLASS_CHILD_FRAME = "QuillpadChild";
constexpr const char* CLASS_WINDOW = "QuillpadWnd";

constexpr int PROMPT_BUFFER = 256;
constexpr int CAPTION_BUFFER = 516;
