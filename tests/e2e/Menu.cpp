/*
 * Looks up entries in a menu snapshot and renders a snapshot as text, walking the nested items
 * recursively or level by level. A path lookup splits the path and matches one part per level,
 * ignoring mnemonics and key hints where needed. Found items are returned as pointers into the
 * caller's bar, so they hold only while that bar lives unchanged.
 */
#include "Menu.h"

#include <cstdio>

namespace e2e
{

std::string withoutMnemonics(const std::string& text)
{
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i)
    {
        // Skipping the '&' and copying whatever follows turns "&&" into one '&'; a lone '&' at the
        // end is dropped.
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        else if (text[i] == '&')
            continue;
        plain += text[i];
    }
    return plain;
}

namespace
{

bool partMatches(const MenuItem& item, const std::string& part)
{
    if (item.separator)
        return false;
    const std::string plain = withoutMnemonics(item.text);
    // Without a tab, find gives npos and substr keeps the whole text.
    return part == item.text || part == plain || part == plain.substr(0, plain.find('\t'));
}

std::vector<std::string> splitPath(const std::string& path)
{
    // Starting with one part means an empty path yields one empty part, not none.
    std::vector<std::string> parts(1);
    for (char c : path)
    {
        if (c == '/')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

void describeItems(const std::vector<MenuItem>& items, int depth, std::string& out)
{
    for (const MenuItem& item : items)
    {
        out.append(depth * 2, ' ');
        if (item.separator)
        {
            out += "-\n";
            continue;
        }
        const std::string text = item.bitmap ? "[bitmap]" + item.text : item.text;
        char id[16] = "";
        // Eight hex digits at most, so 13 bytes with the terminator fit.
        if (!item.popup)
            std::snprintf(id, sizeof id, " =0x%04X", item.id);
        out +=
            text + id + (item.enabled() ? "" : " grayed") + (item.checked ? " checked" : "") + "\n";
        describeItems(item.items, depth + 1, out);
    }
}

} // namespace

const MenuItem* findMenuItem(const MenuBar& bar, const std::string& path)
{
    const std::vector<MenuItem>* level = &bar;
    const MenuItem* found = nullptr;
    for (const std::string& part : splitPath(path))
    {
        // Descends only when another part follows, so the last match itself is returned. The first
        // match on a level wins, without backtracking.
        if (found)
            level = &found->items;
        found = nullptr;
        for (const MenuItem& item : *level)
            if (partMatches(item, part))
            {
                found = &item;
                break;
            }
        if (!found)
            return nullptr;
    }
    return found;
}

const MenuItem* findMenuItemById(const MenuBar& bar, UINT id)
{
    for (const MenuItem& item : bar)
    {
        // A popup's own id is ignored, but its children are still searched.
        if (!item.popup && !item.separator && item.id == id)
            return &item;
        if (const MenuItem* inner = findMenuItemById(item.items, id))
            return inner;
    }
    return nullptr;
}

MenuBar withoutBitmapItems(const MenuBar& bar)
{
    MenuBar kept;
    for (const MenuItem& item : bar)
        if (!item.bitmap)
            kept.push_back(item);
    return kept;
}

std::string describeMenu(const MenuBar& bar)
{
    std::string out;
    describeItems(bar, 0, out);
    return out;
}

} // namespace e2e
