#pragma once
// Base of the cases about real text files: a scratch folder, the captions and
// view text the user sees, and the messages and dialogs of opening and saving.

#include "E2eFixture.h"

#include "tests/support/TextFiles.h"

namespace e2e
{

class TextFilesTest : public QuillpadTest
{
protected:
    std::string viewText()
    {
        return windowText(GetDlgItem(app.activeDocumentWindow(), WID_CLIENT_PANE));
    }

    // A message box of the program, not the file dialog that may still be open under it.
    DialogInfo waitForMessage()
    {
        HWND found = nullptr;
        app.waitUntil("message box",
                      [&]
                      {
                          for (HWND dialog : app.dialogs())
                              if (GetDlgItem(dialog, kMessageBoxTextId) &&
                                  !GetDlgItem(dialog, kFileNameId))
                                  found = dialog;
                          return found != nullptr;
                      });
        return app.readDialog(found);
    }
    // The text of the one message that follows, after OK; fails when a second one follows.
    std::string onlyMessage()
    {
        const DialogInfo box = waitForMessage();
        app.pressButton(box.hwnd, IDOK);
        app.sync();
        EXPECT_TRUE(app.dialogs().empty()) << "a second dialog followed \"" << box.text << "\"";
        return box.text;
    }
    void openThroughDialog(const std::string& path)
    {
        app.command(CMD_FILE_OPEN);
        app.answerFileDialog(app.waitForFileDialog().hwnd, path);
    }
    void saveAsThroughDialog(const std::string& path)
    {
        app.command(CMD_FILE_SAVE_AS);
        app.answerFileDialog(app.waitForFileDialog().hwnd, path);
    }
    void saveAndWait()
    {
        app.command(CMD_FILE_SAVE);
        app.sync();
    }
    // Closing asks to save only a modified document; No closes it without saving.
    bool closeAskedToSave()
    {
        app.command(CMD_FILE_CLOSE);
        app.sync();
        const std::vector<HWND> open = app.dialogs();
        if (open.empty())
            return false;
        const DialogInfo box = app.readDialog(open.front());
        EXPECT_EQ(box.text.rfind("Save changes to ", 0), 0u) << box.text;
        app.pressButton(box.hwnd, IDNO);
        return true;
    }

    ScratchDirectory scratch;
};

} // namespace e2e
