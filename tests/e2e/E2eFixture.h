#pragma once
// Base of the end-to-end cases: a driver for one Quillpad process and a clean
// settings key, so every case starts like a first run for the user.

#include "Driver.h"
#include "Registry.h"

#include <gtest/gtest.h>

namespace e2e
{

// Command ids the cases use, as the menus and keys issue them.
constexpr UINT CMD_FILE_NEW = 0xE100;
constexpr UINT CMD_FILE_OPEN = 0xE101;
constexpr UINT CMD_FILE_CLOSE = 0xE102;
constexpr UINT CMD_FILE_SAVE = 0xE103;
constexpr UINT CMD_FILE_SAVE_AS = 0xE104;
constexpr UINT CMD_FILE_PRINT_SETUP = 0xE106;
constexpr UINT CMD_FILE_MRU_FIRST = 0xE110;
constexpr UINT CMD_APP_ABOUT = 0xE140;
constexpr UINT CMD_APP_EXIT = 0xE141;
constexpr UINT CMD_VIEW_TOOLBAR = 0xE800;
constexpr UINT CMD_VIEW_STATUS_BAR = 0xE801;

class QuillpadTest : public ::testing::Test
{
protected:
    void SetUp() override;

    // Closes document windows one by one until none is left.
    void closeAllDocuments();

    // Whether the main window showed at some moment before the program ended
    // (a print start may show its progress box); false also when it runs on.
    bool showedTheMainWindowBeforeExit();

    QuillpadDriver app;
};

} // namespace e2e
