#pragma once
// Constants of the document layer.

#include <windows.h>

#include <commdlg.h>
#include <dlgs.h>

#include "file/FileConstants.h"

// The longest text a document holds: what its edit control takes.
constexpr UINT TEXT_LIMIT = 0xFFFFF; // 1,048,575 bytes
constexpr int TITLE_BUFFER = 256;
constexpr int FILE_TITLE_BUFFER = 64;
constexpr UINT TEMPLATE_RESOURCE_MAX = 0x7FFF;
constexpr int LIST_GROW_BLOCK = 10;

// File dialog flags the document layer asks for.
constexpr DWORD OPEN_EXTRA_FLAGS = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
constexpr DWORD SAVE_EXTRA_FLAGS = OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
constexpr DWORD FILE_DIALOG_BASE_FLAGS = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
// The name box of the Explorer-style Open and Save As dialogs.
constexpr int FILE_DIALOG_NAME_BOX = cmb13;

// Characters that end the proposed file name of an untitled document.
constexpr const char* PROPOSAL_STOP_CHARS = " #%;/\\";

// Keeping modified documents aside for a crash: written once typing has
// paused this long, and at least this often while it goes on (milliseconds).
constexpr DWORD RECOVERY_PAUSE = 2000;
constexpr DWORD RECOVERY_LONGEST_WAIT = 30000;
// The recovery question names this many documents, then says how many more.
constexpr size_t RECOVERY_NAMES_SHOWN = 5;
