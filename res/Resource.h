#ifndef QUILLPAD_RES_RESOURCE_H
#define QUILLPAD_RES_RESOURCE_H
/* Resource ids. Plain defines: shared by the C++ code and the resource
   script. Command prompts use the command ids of res/Commands.h. */

#include "res/Commands.h"

/* Main frame (menu, accelerators, toolbar, bitmap, icon, title string)
   and the text document type (menu, icon, template string) */
#define RES_MAIN_FRAME 128
#define RES_TEXT_TYPE  129

/* Resource type of toolbar layouts */
#define RES_TYPE_TOOLBAR 241

/* Toolbar images for higher DPI, named by image width (16 is RES_MAIN_FRAME) */
#define BMP_TOOLBAR_20 130
#define BMP_TOOLBAR_24 131
#define BMP_TOOLBAR_32 132

/* Dialogs */
#define DLG_ABOUT       100
#define DLG_NEW_TYPE    30721
#define DLG_PRINTING    30722
#define DLG_PREVIEW_BAR 30723

/* Cursors and accelerator tables */
#define CUR_MAGNIFY 30978
#define ACC_PREVIEW 30997

/* Controls inside the dialogs */
#define CTL_STATIC            (-1)
#define CTL_NEW_TYPE_LIST     100
#define CTL_PRINTING_DOCUMENT 201
#define CTL_PRINTING_PRINTER  202
#define CTL_PRINTING_PORT     203
#define CTL_PRINTING_PAGE     204

/* Application strings */
#define STR_APP_TITLE    0xE000
#define STR_IDLE_MESSAGE 0xE001

/* Prompts for system commands: 0xEF00 + ((command - 0xF000) >> 4) */
#define STR_SC_SIZE        0xEF00
#define STR_SC_MOVE        0xEF01
#define STR_SC_MINIMIZE    0xEF02
#define STR_SC_MAXIMIZE    0xEF03
#define STR_SC_NEXT_WINDOW 0xEF04
#define STR_SC_PREV_WINDOW 0xEF05
#define STR_SC_CLOSE       0xEF06
#define STR_SC_RESTORE     0xEF12
#define STR_SC_TASK_LIST   0xEF13
#define STR_MDI_CHILD_ITEM 0xEF1F

/* File dialogs and document titles */
#define STR_OPEN_TITLE    0xF000
#define STR_SAVE_AS_TITLE 0xF001
#define STR_ALL_FILTER    0xF002
#define STR_UNTITLED      0xF003
#define STR_PREVIEW_CLOSE 0xF005
#define STR_UNNAMED_FILE  0xF006

/* Texts of the simple exceptions */
#define STR_NO_ERROR_MESSAGE     0xF020
#define STR_NOT_SUPPORTED        0xF021
#define STR_RESOURCE_UNAVAILABLE 0xF022
#define STR_OUT_OF_MEMORY        0xF023
#define STR_UNKNOWN_ERROR        0xF024

/* Printing and print preview */
#define STR_PRINT_ON_PORT       0xF040
#define STR_PREVIEW_ONE_PAGE    0xF041
#define STR_PREVIEW_TWO_PAGE    0xF042
#define STR_PRINT_PAGE_NUMBER   0xF043
#define STR_PREVIEW_PAGE_STATUS 0xF044
#define STR_PRINT_FILE_EXT      0xF045
#define STR_PRINT_FILE_NAME     0xF046
#define STR_PRINT_FILE_FILTER   0xF047
#define STR_PRINT_FILE_TITLE    0xF048
#define STR_PRINT_TO_FILE       0xF049

/* Document and application messages */
#define STR_INVALID_FILENAME      0xF100
#define STR_FAILED_TO_OPEN_DOC    0xF101
#define STR_FAILED_TO_SAVE_DOC    0xF102
#define STR_SAVE_CHANGES          0xF103
#define STR_FAILED_TO_CREATE_DOC  0xF104
#define STR_FILE_TOO_LARGE        0xF105
#define STR_PRINT_START_FAILED    0xF106
#define STR_INTERNAL_ERROR        0xF108
#define STR_COMMAND_FAILED        0xF109
#define STR_UNREGISTER_DONE       0xF10B
#define STR_UNREGISTER_INCOMPLETE 0xF10C
#define STR_FILE_CHANGED_ON_DISK  0xF110
#define STR_FILE_OPEN_ELSEWHERE   0xF111
#define STR_DEVICE_NAME           0xF112
#define STR_SAVE_COMPLETED        0xF113
#define STR_UNEXPECTED_FORMAT     0xF120

/* Documents kept aside by a process that did not end normally */
#define STR_RECOVER_DOCUMENT    0xF130
#define STR_RECOVER_DOCUMENTS   0xF131
#define STR_RECOVER_AS_UNTITLED 0xF132
#define STR_RECOVER_MORE        0xF133
#define STR_RECOVER_TOO_LARGE   0xF134
#define STR_RECOVER_NOT_LOADED  0xF135

/* File exception messages: STR_FILE_CAUSE_BASE + cause */
#define STR_FILE_CAUSE_BASE         0xF1A0
#define STR_FILE_NONE               0xF1A0
#define STR_FILE_GENERIC            0xF1A1
#define STR_FILE_NOT_FOUND          0xF1A2
#define STR_FILE_BAD_PATH           0xF1A3
#define STR_FILE_TOO_MANY_OPEN      0xF1A4
#define STR_FILE_ACCESS_DENIED      0xF1A5
#define STR_FILE_INVALID            0xF1A6
#define STR_FILE_REMOVE_CURRENT_DIR 0xF1A7
#define STR_FILE_DIRECTORY_FULL     0xF1A8
#define STR_FILE_BAD_SEEK           0xF1A9
#define STR_FILE_HARD_IO            0xF1AA
#define STR_FILE_SHARING_VIOLATION  0xF1AB
#define STR_FILE_LOCK_VIOLATION     0xF1AC
#define STR_FILE_DISK_FULL          0xF1AD
#define STR_FILE_END_OF_FILE        0xF1AE

/* Archive exception messages: STR_ARCHIVE_CAUSE_BASE + cause */
#define STR_ARCHIVE_CAUSE_BASE  0xF1B0
#define STR_ARCHIVE_NONE        0xF1B0
#define STR_ARCHIVE_GENERIC     0xF1B1
#define STR_ARCHIVE_READ_ONLY   0xF1B2
#define STR_ARCHIVE_END_OF_FILE 0xF1B3
#define STR_ARCHIVE_WRITE_ONLY  0xF1B4
#define STR_ARCHIVE_BAD_INDEX   0xF1B5
#define STR_ARCHIVE_BAD_CLASS   0xF1B6
#define STR_ARCHIVE_BAD_SCHEMA  0xF1B7

#endif
