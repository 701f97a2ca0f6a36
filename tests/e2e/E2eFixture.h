#pragma once
// Base of the end-to-end cases: a driver for one Quillpad process, a clean
// settings key and an empty recovery folder, so every case starts like a
// first run for the user.

#include "Driver.h"
#include "Registry.h"

#include <gtest/gtest.h>

namespace e2e
{

// Where Quillpad keeps the text of modified documents for a crash, and the
// files in it (names only), sorted.
std::string recoveryFolder();
std::vector<std::string> recoveryFiles();
// Where Quillpad records the saves in progress, and the names of the files in a folder, sorted.
std::string saveRecordFolder();
std::vector<std::string> filesIn(const std::string& folder);

class QuillpadTest : public ::testing::Test
{
protected:
    void SetUp() override;

    // Closes document windows one by one until none is left.
    void closeAllDocuments();

    // The text view of a document window, and the active window's.
    static HWND viewOf(HWND documentWindow);
    HWND activeView();

    // The captions of the document windows, in the order the program lists them.
    std::vector<std::string> documentCaptions();

    // Whether the main window showed at some moment before the program ended
    // (a print start may show its progress box); false also when it runs on.
    bool showedTheMainWindowBeforeExit();

    QuillpadDriver app;
};

} // namespace e2e
