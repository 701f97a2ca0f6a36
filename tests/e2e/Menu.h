#pragma once
// A menu bar as read out of the running program.

#include <windows.h>

#include <string>
#include <vector>

namespace e2e
{

struct MenuItem
{
    std::string text;
    UINT id = 0;
    bool grayed = false;
    bool disabled = false;
    bool checked = false;
    bool separator = false;
    bool popup = false;
    bool bitmap = false; // a picture, no text: the MDI decorations of a maximized document window
    std::vector<MenuItem> items;

    bool enabled() const { return !grayed && !disabled; }
};

using MenuBar = std::vector<MenuItem>;

// "&Open...\tCtrl+O" -> "Open...\tCtrl+O" ("&&" stays one "&").
std::string withoutMnemonics(const std::string& text);

// Path parts are separated by '/'; a part matches an item's full text, its
// text without mnemonics, or that text without the key hint after the tab:
// "&File/&Open...\tCtrl+O", "File/Open...\tCtrl+O" and "File/Open..." all work.
const MenuItem* findMenuItem(const MenuBar& bar, const std::string& path);
const MenuItem* findMenuItemById(const MenuBar& bar, UINT id);

// The bar without picture items: while a document window is maximized the
// platform adds its system menu in front and its window buttons at the end.
MenuBar withoutBitmapItems(const MenuBar& bar);

// One line per item, indented two blanks per level: the text, " =0xE100"
// for command items, " grayed" unless enabled, " checked"; separators "-",
// picture items "[bitmap]".
// Tests compare whole menus with it, and the command-line tool prints it.
std::string describeMenu(const MenuBar& bar);

} // namespace e2e
