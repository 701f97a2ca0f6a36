#pragma once
// Constants of the print layer.

#include <windows.h>

// A maximum page of this value means the length is found by printing.
constexpr UINT UNKNOWN_PAGE_COUNT = 0xFFFF;
constexpr UINT FIRST_PAGE = 1;

// Print dialog of a job: all pages, copies from the device mode, no selection.
constexpr DWORD PRINT_JOB_DIALOG_FLAGS = PD_USEDEVMODECOPIES | PD_NOSELECTION;

// Print Setup and the default-printer queries: all pages, copies from the device
// mode, no page numbers, print-to-file hidden, no selection.
constexpr DWORD PRINT_SETUP_DIALOG_FLAGS =
    PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION;

// The print dialog's "Setup..." button, which opens the nested setup dialog.
constexpr int PRINT_SETUP_BUTTON_ID = 1024;

// The spooler takes document names of at most this many characters.
constexpr size_t MAX_JOB_NAME = 31;
constexpr int PORT_FILE_TITLE_BUFFER = 260;
constexpr int PAGE_TEXT_BUFFER = 64;

// Text pagination: the tab stop distance that means the platform's default spacing.
constexpr int DEFAULT_TAB_UNITS = 32;
