#ifndef QUILLPAD_RES_COMMANDS_H
#define QUILLPAD_RES_COMMANDS_H
/* Command and status-indicator ids. Plain defines: the resource script
   includes this file too. The string with a command's number is its
   prompt, optionally followed by "\n" and the tool tip. */

/* File commands */
#define CMD_FILE_NEW           0xE100
#define CMD_FILE_OPEN          0xE101
#define CMD_FILE_CLOSE         0xE102
#define CMD_FILE_SAVE          0xE103
#define CMD_FILE_SAVE_AS       0xE104
#define CMD_FILE_PAGE_SETUP    0xE105
#define CMD_FILE_PRINT_SETUP   0xE106
#define CMD_FILE_PRINT         0xE107
#define CMD_FILE_PRINT_DIRECT  0xE108
#define CMD_FILE_PRINT_PREVIEW 0xE109

/* Recent file list entries (one id per entry) */
#define CMD_FILE_MRU_FIRST 0xE110
#define CMD_FILE_MRU_LAST  0xE11F

/* Edit commands */
#define CMD_EDIT_CLEAR      0xE120
#define CMD_EDIT_CLEAR_ALL  0xE121
#define CMD_EDIT_COPY       0xE122
#define CMD_EDIT_CUT        0xE123
#define CMD_EDIT_FIND       0xE124
#define CMD_EDIT_PASTE      0xE125
#define CMD_EDIT_REPEAT     0xE128
#define CMD_EDIT_REPLACE    0xE129
#define CMD_EDIT_SELECT_ALL 0xE12A
#define CMD_EDIT_UNDO       0xE12B
#define CMD_EDIT_REDO       0xE12C

/* Window commands (0xE130-0xE13F marks the window-list popup) */
#define CMD_WINDOW_NEW       0xE130
#define CMD_WINDOW_ARRANGE   0xE131
#define CMD_WINDOW_CASCADE   0xE132
#define CMD_WINDOW_TILE_HORZ 0xE133
#define CMD_WINDOW_TILE_VERT 0xE134
#define CMD_WINDOW_SPLIT     0xE135

/* Application commands */
#define CMD_APP_ABOUT 0xE140
#define CMD_APP_EXIT  0xE141
#define CMD_HELP      0xE146

/* Pane commands of split windows */
#define CMD_NEXT_PANE 0xE150
#define CMD_PREV_PANE 0xE151

/* Print-preview bar commands */
#define CMD_PREVIEW_CLOSE    0xE300
#define CMD_PREVIEW_NUMPAGE  0xE301
#define CMD_PREVIEW_NEXT     0xE302
#define CMD_PREVIEW_PREV     0xE303
#define CMD_PREVIEW_PRINT    0xE304
#define CMD_PREVIEW_ZOOM_IN  0xE305
#define CMD_PREVIEW_ZOOM_OUT 0xE306

/* Status-bar indicators: updated, never executed */
#define IND_EXT  0xE700
#define IND_CAPS 0xE701
#define IND_NUM  0xE702
#define IND_SCRL 0xE703
#define IND_OVR  0xE704
#define IND_REC  0xE705
#define IND_KANA 0xE706

/* Bar toggles; equal to the child-window ids of the two bars */
#define CMD_VIEW_TOOLBAR    0xE800
#define CMD_VIEW_STATUS_BAR 0xE801

#endif
